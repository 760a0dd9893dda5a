#pragma once

#include "IDialogs.h"

#include <QQueue>
#include <QStringList>

namespace velmora {

// Answers every dialog from a script and records what was asked, as "Kind: text" lines.
// Installed for its lifetime; a box nobody scripted an answer for gets Default, or else its first
// button. The one dialog answerer of every test and benchmark.
class TScriptedDialogs final : public IDialogs
{
public:
    TScriptedDialogs() { FPrevious = IDialogs::SetCurrent(this); }
    ~TScriptedDialogs() override { IDialogs::SetCurrent(FPrevious); }

    QStringList Asked;
    QQueue<TButton> Buttons;   // answers of Error and Confirmation, in order
    TButton Default = dbNone;  // when the queue is empty; dbNone: the box's first button
    QQueue<QStringList> Files; // answers of OpenFiles, SaveFile (first name) and PickFolder
    // The filter entry (by index) chosen in SaveFileWithFilter; the preset one when empty.
    QQueue<int> FilterIndexes;

    void Information(const QString &Text) override { Asked << QStringLiteral("Information: ") + Text; }
    void Warning(const QString &Text) override { Asked << QStringLiteral("Warning: ") + Text; }
    TButton Error(const QString &Text, TButtons Choices) override
    {
        Asked << QStringLiteral("Error: ") + Text;
        return Answer(Choices);
    }
    TButton Confirmation(const QString &Text, TButtons Choices) override
    {
        Asked << QStringLiteral("Confirmation: ") + Text;
        return Answer(Choices);
    }
    QStringList OpenFiles(const QString &Title, const QString &, const QString &, bool) override
    {
        Asked << QStringLiteral("Open: ") + Title;
        return Files.isEmpty() ? QStringList() : Files.dequeue();
    }
    QString SaveFile(const QString &Title, const QString &, const QString &, const QString &) override
    {
        Asked << QStringLiteral("Save: ") + Title;
        return Files.isEmpty() ? QString() : Files.dequeue().value(0);
    }
    QString SaveFileWithFilter(const QString &Title, const QString &Filter, const QString &, const QString &,
                               QString &SelectedFilter) override
    {
        Asked << QStringLiteral("Save: ") + Title;
        if (!FilterIndexes.isEmpty())
            SelectedFilter = Filter.split(QStringLiteral(";;")).value(FilterIndexes.dequeue());
        return Files.isEmpty() ? QString() : Files.dequeue().value(0);
    }
    QString PickFolder(const QString &Title, const QString &) override
    {
        Asked << QStringLiteral("Folder: ") + Title;
        return Files.isEmpty() ? QString() : Files.dequeue().value(0);
    }

private:
    TButton Answer(TButtons Choices)
    {
        if (!Buttons.isEmpty())
            return Buttons.dequeue();
        if (Default != dbNone)
            return Default;
        for (int Bit = 1; Bit <= dbIgnore; Bit <<= 1)
            if (Choices.testFlag(static_cast<TButton>(Bit)))
                return static_cast<TButton>(Bit);
        return dbOK;
    }

    IDialogs *FPrevious = nullptr;
};

} // namespace velmora
