#pragma once

#include "TMKVTagBase.h"

#include <QDateTime>
#include <QString>

namespace velmora {

// One SimpleTag: its texts are kept exactly as read; nothing is decoded or converted.
class TMKVTag : public TMKVTagBase
{
public:
    explicit TMKVTag(TMKVTagBase *Parent);
    ~TMKVTag() override;

    QString Name;
    QString Value;
    QString TagLanguage;
    QString TagLanguageIETF;
    QString DefaultLanguage;
    QString Binary;

    void Clear() override;

    bool Assign(const TMKVTag *MKVTag);
    bool Assign(const TMKVTagList *NewTags);
    bool DuplicateTag(const TMKVTag *MKVTag, TMKVDuplicateIgnoreTypes IgnoreTypes) const;
    TMKVTag *FindTagByTagList(const TMKVTagList *TagList) const;

    // Throws std::invalid_argument for an impossible date or time.
    QDateTime GetAsDateTime() const;
    bool SetAsDateTime(const QDateTime &DateTime);

protected:
    void ClearStrings();
    void CopyStrings(const TMKVTag &From);
};

// Deep copies of a list of tags, each child parented to NewParent.
TMKVTagList CopyTagList(const TMKVTagList &Source, TMKVTagBase *NewParent);

// YYYY-MM-DD HH:MM:SS.mmm of the value's own date and time fields, with no time-zone conversion.
QString DateTimeToTagText(const QDateTime &DateTime);

} // namespace velmora
