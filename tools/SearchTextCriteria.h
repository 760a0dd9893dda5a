#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace velmora {

// How a text criterion reads its tag over the listed levels. Any: the text may occur in the value
// at any one of the levels. First: only the value of the first level where it is not empty counts.
enum class TLevelRule { Any, First };

// One text criterion of the search dialog: the control that holds it, its caption and page, and
// where its text is looked for. An empty level stands for "any": the first non-empty value of any
// root tag, whatever its level.
struct TTextCriterionField
{
    QString ControlName;
    QString Caption;
    QString Page;
    QString TagName;
    QStringList Levels;
    TLevelRule Rule = TLevelRule::Any;
};

// Every text criterion, in the order of the dialog's pages. The search record keeps one text per
// entry at the same index.
const std::vector<TTextCriterionField> &TextCriterionFields();
// The index of the criterion held by ControlName, or -1.
int TextCriterionIndex(const QString &ControlName);

} // namespace velmora
