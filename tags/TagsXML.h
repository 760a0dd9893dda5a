#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

QString XMLEscape(const QString &Text);
QString XMLUnescape(const QString &Text);

// The text of the element that starts on line Index, its line breaks as CR LF. Leaves Index on
// the line that holds the closing tag; throws std::out_of_range when the lines end before it.
QString ReadElementValue(const QStringList &Lines, int &Index);

// Whether a target of this name is written. A target is written as an element named after it: a
// name that is no plain element name would make mkvpropedit refuse the whole file, and "Targets"
// would close the block early when read back; such targets are left out like those without a name.
bool WritableTargetName(const QString &Name);

// The lines with every XML comment taken out, wherever it stands. A comment inside a line leaves
// the text around it joined, as XML reads it ("Caf<!-- x -->e" is "Cafe"). A comment that spans
// lines joins the text before it and the text after it into one line too, unless both are markup
// ("<Simple>" before, "<Name>" after): the reader expects one element per line, so those stay two
// lines. A comment that is never closed hides the rest of the text.
QStringList WithoutXMLComments(const QStringList &Lines);

// The start line of a tags document: "<Tags>" alone on its line, letter case ignored, with blanks
// around it allowed.
bool IsTagsStartLine(QStringView Line);

// Whether ParseTagsXML read a tags text (comments taken out) whole, after it read RootTags root tags
// holding SimpleTags SimpleTags in all, nested ones included: the text has a Tags element (an
// empty one, written as one line, too), keeps to the one element per line the reader follows, and
// holds no more Tag and Simple elements than were read.
bool TagsXMLReadWhole(const QStringList &Lines, size_t RootTags, size_t SimpleTags);

// A well-formed XML text laid out the way mkvextract writes tags: one element per line, a value
// element with its text on the line that opens it, comments, declarations and attributes left
// out. Tags files that people or scripts write keep several elements on one line; laid out, the
// line reader reads them like any other. Empty when the text is not well-formed XML.
std::optional<QStringList> LayOutTagsXML(const QStringList &Lines);

} // namespace velmora
