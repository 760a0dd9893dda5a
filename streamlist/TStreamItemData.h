#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class TStreamItem;

// The display texts of one row of the stream list, made from the entry's tags and facts whenever
// the entry is added or refreshed, so painting never has to look tags up.
struct TStreamItemData
{
    QString FileName;
    QString Artist;
    QString Title;
    QString Album;
    QString Genre;
    QString Copyright;
    QString Track;
    QString SeasonEpisode;
    QString PlayTime;
    QString BitRate;
    QString PlayCount;
    QString Rating;
    QString Composer;
    QString Remix;
    QString ReleaseDate;
    QString RecordingDate;
    QString CD;
    QString BPM;
    QString Studio;
    QString Key;
    QString VideoAttributes;
    QString AudioAttributes;
    QStringList InvolvedPeople; // "role=name"
    bool ShowAllInvolvedPeople = false;
    QStringList Comment;
    bool ShowAllComment = false;
};

// Fills the display texts from the item's document and facts. Widget-free, so tests call it directly.
void SetItemData(const TStreamItem &Item, TStreamItemData &Data);

// The musical key names for the two-part codes DJ software writes ("8A" is "A minor"); any other
// text is returned as given.
QString KeyCodeToName(const QString &Key);
// Stars for a rating from 0 to 5 in half steps; empty below 0.5.
QString RatingToStars(double Rating);
// Milliseconds, rounded, as hh:mm:ss.cc.
QString PlayTimeToText(double Seconds);

} // namespace velmora
