#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// Tells every open window that the tag clipboard changed, so that each can enable or disable its
// paste command. One program-wide instance; the signal is emitted on the thread that copied (the
// user interface thread).
class TTagClipboardNotifier final : public QObject
{
    Q_OBJECT

public:
    // The window message the notice stood for where windows talk by numbered messages.
    static constexpr int MessageNumber = 1253;

    static TTagClipboardNotifier &Instance();

    // Emits Changed with the clipboard file's name (empty when nothing can be pasted).
    void Notify(const QString &FileName);

signals:
    void Changed(const QString &FileName);

private:
    TTagClipboardNotifier() = default;
};

} // namespace velmora
