#pragma once

#include "TMKVMediaAttributes.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace velmora {

// Facts read from the lines of an English `mkvinfo` report by fixed markers and fixed
// character positions. Decimal numbers are read with the decimal separator of Locale (the
// user's regional settings by default); the report always writes ".", so where the regional
// separator is another character the fractional values do not convert and count as 0.

// Adds mkvctAudio / mkvctVideo when the report has an audio / video block; removes nothing.
void ParseFileType(const QStringList &InfoText, TMKVContentTypes &ContentTypes);

// Play time in seconds from the segment's duration line, 0 when there is none.
double ParsePlayTime(const QStringList &InfoText, const QLocale &Locale = QLocale::system());

// Fills the fields found for the first video / audio track; fields whose line is missing keep
// the value they had (a load hands in cleared records).
void ParseVideoAttributes(const QStringList &InfoText, TMKVVideoAttributes &VideoAttributes);
void ParseAudioAttributes(const QStringList &InfoText, TMKVAudioAttributes &AudioAttributes,
                          const QLocale &Locale = QLocale::system());

// File type, then play time, then the video attributes if there is video, then the audio
// attributes if there is audio.
void ParseMediaInfo(const QStringList &InfoText, TMKVContentTypes &ContentTypes, double &PlayTime,
                    TMKVVideoAttributes &VideoAttributes, TMKVAudioAttributes &AudioAttributes,
                    const QLocale &Locale = QLocale::system());

// Index of the "| + Track" line that starts the first track whose type line holds TypeMarker
// (for example "|  + Track type: video"); -1 when there is none or it would be the report's
// first line. One pass over the report.
qsizetype FindFirstTrack(const QStringList &InfoText, const QString &TypeMarker);

// The UIDs of the file's own tracks, in report order, each once: the "Track UID:" lines of the
// track entries of the segment's track list, as decimal numbers. A track UID named elsewhere (the
// targets of a tag) is not a track of the file and is not taken; neither is a value that is not a
// whole number, which no tool would accept as a track UID.
QStringList ParseTrackUIDs(const QStringList &InfoText);

} // namespace velmora
