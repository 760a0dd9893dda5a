/*
 * Reads and writes the dialogs' [TMDB] keys through TIniFile, converting window width and height
 * between Scale and 96 dots per inch. Exceptions from the file become a false result. Loading
 * works on a copy and assigns it only at the end, so a failure leaves the caller's settings
 * unchanged.
 */
#include "TmdbDialogSettings.h"

#include "TDisplayScale.h"
#include "TIniFile.h"

#include <exception>

namespace velmora {

namespace {

const QString Section = QStringLiteral("TMDB");

int ValidScale(int Scale)
{
    // A non-positive scale counts as 96, which makes the size conversion a no-op and avoids a zero
    // divisor.
    return Scale > 0 ? Scale : 96;
}

} // namespace

bool LoadTmdbDialogSettings(const QString &IniFileName, int Scale, TTmdbDialogSettings &Settings)
{
    if (IniFileName.isEmpty())
        return false;
    try {
        const TIniFile File(IniFileName);
        const int S = ValidScale(Scale);
        TTmdbDialogSettings Read = Settings;
        Read.LanguageIndex = File.ReadInteger(Section, QStringLiteral("Language index"), Settings.LanguageIndex);
        // The typed language is read only when the index is -1, meaning free text. Otherwise
        // LanguageString keeps the caller's value.
        if (Read.LanguageIndex == -1)
            Read.LanguageString = File.ReadString(Section, QStringLiteral("Language string"), Settings.LanguageString);
        const int State = File.ReadInteger(Section, QStringLiteral("Window state"), Settings.WindowState);
        // A stored state outside normal..maximized is ignored, and the caller's state stays.
        if (State >= TTmdbDialogSettings::wsNormal && State <= TTmdbDialogSettings::wsMaximized)
            Read.WindowState = State;
        Read.Geometry.moveLeft(File.ReadInteger(Section, QStringLiteral("Window left"), Settings.Geometry.left()));
        Read.Geometry.moveTop(File.ReadInteger(Section, QStringLiteral("Window top"), Settings.Geometry.top()));
        // A size the file does not have stays exactly the window's, without a round trip through
        // the 96 dots per inch units.
        if (File.ValueExists(Section, QStringLiteral("Window width")))
            Read.Geometry.setWidth(MulDivRound(File.ReadInteger(Section, QStringLiteral("Window width"), 0), S, 96));
        if (File.ValueExists(Section, QStringLiteral("Window height")))
            Read.Geometry.setHeight(MulDivRound(File.ReadInteger(Section, QStringLiteral("Window height"), 0), S, 96));
        Settings = Read;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool SaveTmdbDialogSettings(const QString &IniFileName, int Scale, const TTmdbDialogSettings &Settings)
{
    if (IniFileName.isEmpty())
        return false;
    try {
        TIniFile File(IniFileName);
        const int S = ValidScale(Scale);
        File.WriteInteger(Section, QStringLiteral("Language index"), Settings.LanguageIndex);
        // If writing the typed text fails, an empty string is written under the key instead.
        if (!File.WriteString(Section, QStringLiteral("Language string"), Settings.LanguageString))
            File.WriteString(Section, QStringLiteral("Language string"), QString());
        File.WriteInteger(Section, QStringLiteral("Window state"), Settings.WindowState);
        File.WriteInteger(Section, QStringLiteral("Window left"), Settings.Geometry.left());
        File.WriteInteger(Section, QStringLiteral("Window top"), Settings.Geometry.top());
        // The reverse conversion: 1200 pixels at Scale 144 is stored as 800.
        File.WriteInteger(Section, QStringLiteral("Window width"), MulDivRound(Settings.Geometry.width(), 96, S));
        File.WriteInteger(Section, QStringLiteral("Window height"), MulDivRound(Settings.Geometry.height(), 96, S));
        // The result is what UpdateFile reports.
        return File.UpdateFile();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace velmora
