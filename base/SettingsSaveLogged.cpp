/*
 * Wraps a settings save so that a std::exception thrown by it becomes a logged error line instead
 * of reaching the caller.
 */
#include "SettingsSaveLogged.h"

#include "ILog.h"

#include <QString>

#include <exception>

namespace velmora {

void SaveSettingsLogged(const std::function<void()> &SaveSettings)
{
    try {
        if (SaveSettings)
            SaveSettings();
    } catch (const std::exception &Error) {
        ILog::Current().Log(QStringLiteral("Error while saving settings: ") + QString::fromLocal8Bit(Error.what()), false);
    }
}

} // namespace velmora
