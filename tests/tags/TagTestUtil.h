/*
 * Builds TMKVTags trees by hand for tag tests, appending each new node to its parent with a
 * back-link to it. It also prints trees as single strings, so one comparison checks a whole
 * structure, and ParentsConsistent walks a subtree to verify the back-links.
 */
#pragma once

#include "TMKVRootTag.h"
#include "TMKVTags.h"

#include <QStringList>

namespace velmora::test {

inline TMKVTag *AddTag(TMKVTagBase &Parent, const QString &Name, const QString &Value = {},
                       const QString &TagLanguage = {})
{
    // The parent owns the new tag through its unique_ptr list; the returned pointer stays valid
    // while the parent lives.
    Parent.Tags.push_back(std::make_unique<TMKVTag>(&Parent));
    TMKVTag *Tag = Parent.Tags.back().get();
    Tag->Name = Name;
    Tag->Value = Value;
    Tag->TagLanguage = TagLanguage;
    return Tag;
}

inline TMKVRootTag *AddRootTag(TMKVTags &Document, const QList<QPair<QString, QString>> &Targets = {})
{
    Document.Tags.push_back(std::make_unique<TMKVRootTag>(&Document));
    TMKVRootTag *RootTag = Document.Tags.back().get();
    // Targets are added in the given order, so {{"TargetTypeValue","30"},{"EditionUID","100"}}
    // dumps as TargetTypeValue=30,EditionUID=100.
    for (const auto &Target : Targets)
        RootTag->AddTarget(Target.first, Target.second);
    return RootTag;
}

// A readable one-line form of a subtree, for comparing whole trees in one assertion:
// NAME=value[lang|ietf|default|binary]{children} with children separated by ';'.
inline QString Dump(const TMKVTagBase &Node)
{
    QStringList Parts;
    for (const auto &Tag : Node.Tags) {
        QString Part = Tag->Name + QLatin1Char('=') + Tag->Value;
        // The bracket appears only when one of the four fields is set, so a tag TITLE=Foo with
        // only the language eng prints TITLE=Foo[eng|||].
        if (!Tag->TagLanguage.isEmpty() || !Tag->TagLanguageIETF.isEmpty() || !Tag->DefaultLanguage.isEmpty() ||
            !Tag->Binary.isEmpty())
            Part += QStringLiteral("[%1|%2|%3|%4]")
                        .arg(Tag->TagLanguage, Tag->TagLanguageIETF, Tag->DefaultLanguage, Tag->Binary);
        if (!Tag->Tags.empty())
            Part += QLatin1Char('{') + Dump(*Tag) + QLatin1Char('}');
        Parts << Part;
    }
    return Parts.join(QLatin1Char(';'));
}

inline QString DumpTargets(const TMKVRootTag &RootTag)
{
    QStringList Parts;
    for (const auto &Target : RootTag.Targets)
        Parts << Target->Name + QLatin1Char('=') + Target->Value;
    return Parts.join(QLatin1Char(','));
}

// Every root tag as "targets: simple tags", one per line.
inline QString Dump(const TMKVTags &Document)
{
    QStringList Lines;
    for (const auto &RootTag : Document.Tags)
        Lines << DumpTargets(*RootTag) + QStringLiteral(": ") + Dump(*RootTag);
    return Lines.join(QLatin1Char('\n'));
}

// Checks that every node's parent link points at its owner.
inline bool ParentsConsistent(const TMKVTagBase &Node)
{
    for (const auto &Tag : Node.Tags) {
        // Recursion stops at the first mismatch anywhere below Node.
        if (Tag->Parent != &Node || !ParentsConsistent(*Tag))
            return false;
    }
    return true;
}

} // namespace velmora::test
