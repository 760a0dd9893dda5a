/*
 * Keeps the loaded parts of each media file (tags lines, info lines, media info, picture) in one
 * SQLite table, keyed by device and inode. A row counts only while the file's size, mtime and
 * ctime still match. A mutex guards the file name, the setting and the switched-off flag, and a
 * generation counter is raised whenever they change. Each thread holds its own connection and
 * reopens it when the counter has moved. Any failure other than busy or locked switches the cache
 * off for the run, while a damaged file is removed and made again once when it is opened. The
 * public calls catch every exception and answer a miss.
 */
#include "TMediaCache.h"

#include "ILog.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>

namespace velmora {

namespace {

// SQLite's primary result codes that tell what went wrong when opening.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
// Corrupt and not-a-database are the two codes for which opening removes the file and tries once
// more.
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

// A writer waits this long for another process's write to end; a display load would rather read
// the file than wait longer.
constexpr int BusyTimeoutMs = 2000;

// Enabled is the user's setting; SwitchedOff is raised by a failure and cleared again only by
// SetFileName and Clear.
struct TCacheState
{
    QMutex Mutex;
    QString FileName;
    bool Enabled = true;
    bool SwitchedOff = false;
    // Raised whenever the file, the setting or the contents change as a whole, so that every
    // thread opens its connection again before using it.
    std::atomic<quint64> Generation{1};
};

TCacheState &State()
{
    // A function-local static is built on first use, and C++ makes that first construction
    // thread-safe.
    static TCacheState S;
    return S;
}

// One thread's connection and its prepared statements, closed when the thread ends.
struct TConnection
{
    QString Name;
    quint64 Generation = 0;
    // Prepared once per connection and reused by every Find on this thread.
    std::unique_ptr<QSqlQuery> FindQuery;

    ~TConnection() { Close(); }

    // The false argument looks the connection up without opening it.
    QSqlDatabase Database() const { return QSqlDatabase::database(Name, false); }

    void Close()
    {
        // The query and the QSqlDatabase handle of the inner block must be gone before
        // removeDatabase, or Qt finds the connection still in use.
        FindQuery.reset();
        if (Name.isEmpty())
            return;
        {
            QSqlDatabase Db = Database();
            Db.close();
        }
        QSqlDatabase::removeDatabase(Name);
        Name.clear();
        // Generation 0 never equals the counter, which starts at 1, so the next ThreadDatabase
        // opens again.
        Generation = 0;
    }
};

// thread_local because a Qt SQL connection may only be used by the thread that made it; the
// destructor closes it when the thread ends.
thread_local TConnection Connection;

int PrimaryCode(const QSqlError &Error)
{
    bool Ok = false;
    const int Code = Error.nativeErrorCode().toInt(&Ok);
    // The SQLite driver reports extended codes, and the low byte is the primary one: 517 & 0xff
    // gives 5, SqliteBusy. A code that is no number gives -1.
    return Ok ? Code & 0xff : -1;
}

QString ErrorText(const QSqlError &Error)
{
    const QString Text = Error.text().trimmed();
    return Text.isEmpty() ? QStringLiteral("unknown error") : Text;
}

bool Exec(QSqlDatabase &Db, const QString &Statement, QSqlError &Error)
{
    QSqlQuery Query(Db);
    if (Query.exec(Statement))
        return true;
    Error = Query.lastError();
    return false;
}

// Brings the database to this program's layout; false with Error when it cannot be read or written.
bool PrepareSchema(QSqlDatabase &Db, QSqlError &Error)
{
    // WAL lets readers of other threads and processes go on while one writes.
    if (!Exec(Db, QStringLiteral("PRAGMA journal_mode=WAL"), Error) ||
        !Exec(Db, QStringLiteral("PRAGMA synchronous=NORMAL"), Error))
        return false;
    QSqlQuery Version(Db);
    if (!Version.exec(QStringLiteral("PRAGMA user_version")) || !Version.next()) {
        Error = Version.lastError();
        return false;
    }
    // A matching user_version keeps the stored rows.
    if (Version.value(0).toInt() == TMediaCache::SchemaVersion)
        return true;
    // Ends the read of the version before the transaction begins.
    Version.finish();
    // Another layout (or a new file): what it holds cannot be read, so it is dropped.
    if (!Db.transaction()) {
        Error = Db.lastError();
        return false;
    }
    // Drop, create and the version stamp happen in one transaction, so a failure rolls back and
    // leaves the file as it was.
    const bool Made =
        Exec(Db, QStringLiteral("DROP TABLE IF EXISTS entries"), Error) &&
        Exec(Db,
             QStringLiteral("CREATE TABLE entries (device INTEGER NOT NULL, inode INTEGER NOT NULL, "
                            "size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL, ctime_ns INTEGER NOT NULL, "
                            "tags BLOB, info BLOB, media_info BLOB, picture_variant TEXT, picture_kind INTEGER, "
                            "picture BLOB, PRIMARY KEY (device, inode))"),
             Error) &&
        Exec(Db, QStringLiteral("PRAGMA user_version=%1").arg(TMediaCache::SchemaVersion), Error);
    if (!Made) {
        Db.rollback();
        return false;
    }
    if (!Db.commit()) {
        Error = Db.lastError();
        return false;
    }
    return true;
}

QString NewConnectionName()
{
    // Qt connection names are process-wide, so every thread and every reopen gets a new name.
    static std::atomic<quint64> Counter{0};
    return QStringLiteral("velmora-media-cache-%1").arg(++Counter);
}

// Opens this thread's connection to FileName. A damaged file is removed and made again once.
// Called with the state's mutex held, so that only one thread ever rebuilds.
bool OpenConnection(const QString &FileName, QString &Failure, bool &Rebuilt)
{
    if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) {
        Failure = QStringLiteral("its folder cannot be made");
        return false;
    }
    // At most two tries: the second happens only after the first found a damaged file and removed
    // it.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        Connection.Name = NewConnectionName();
        QSqlError Error;
        {
            // The block lets Db go out of scope before Close calls removeDatabase.
            QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection.Name);
            Db.setDatabaseName(FileName);
            // Writers wait up to BusyTimeoutMs for another process's write before the statement
            // fails as busy.
            Db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
            // isValid is false when no QSQLITE driver could be loaded.
            if (!Db.isValid())
                Error = QSqlError(QStringLiteral("the SQLite driver of Qt is not installed"));
            else if (!Db.open())
                Error = Db.lastError();
            else if (PrepareSchema(Db, Error)) {
                Connection.FindQuery = std::make_unique<QSqlQuery>(Db);
                if (Connection.FindQuery->prepare(
                        QStringLiteral("SELECT size, mtime_ns, ctime_ns, tags, info, media_info, picture_variant, "
                                       "picture_kind, picture FROM entries WHERE device = ? AND inode = ?")))
                    return true;
                Error = Connection.FindQuery->lastError();
            }
        }
        Connection.Close();
        Failure = ErrorText(Error);
        const int Code = PrimaryCode(Error);
        if (Code == SqliteBusy || Code == SqliteLocked)
            return false; // another program's database: never removed
        if (Attempt == 0 && (Code == SqliteCorrupt || Code == SqliteNotADatabase)) {
            // The WAL and shared-memory files go too, so no leftover journal is applied to the new
            // file.
            for (const char *Suffix : {"", "-wal", "-shm"})
                QFile::remove(FileName + QLatin1String(Suffix));
            Rebuilt = true;
            continue;
        }
        return false;
    }
    return false;
}

void LogSwitchOff(const QString &FileName, const QString &Reason)
{
    ILog::Current().Log(QStringLiteral("The tag cache is switched off for this run (") + FileName +
                            QStringLiteral("): ") + Reason,
                        false);
}

// The connection of the calling thread, opened when needed; nullptr when the cache is not active.
QSqlDatabase *ThreadDatabase(QSqlDatabase &Holder)
{
    TCacheState &S = State();
    const quint64 Generation = S.Generation.load();
    // Fast path without the mutex: the connection is reused while its generation is current.
    if (!Connection.Name.isEmpty() && Connection.Generation == Generation) {
        Holder = Connection.Database();
        return &Holder;
    }
    QString Failure;
    QString FileName;
    {
        QMutexLocker Lock(&S.Mutex);
        // Any old connection is closed first, even when the cache is now off.
        Connection.Close();
        if (!S.Enabled || S.SwitchedOff || S.FileName.isEmpty())
            return nullptr;
        bool Rebuilt = false;
        const bool Opened = OpenConnection(S.FileName, Failure, Rebuilt);
        if (Opened) {
            // The counter is read under the mutex, which every raiser also holds, so it matches
            // the state the connection was opened for.
            Connection.Generation = S.Generation.load();
            Holder = Connection.Database();
        }
        if (Opened) {
            FileName = S.FileName;
            // Logging runs after the unlock, so the log never runs with the cache's mutex held.
            Lock.unlock();
            if (Rebuilt)
                ILog::Current().Log(QStringLiteral("The tag cache was damaged and is made anew (") + FileName +
                                        QStringLiteral("): ") + Failure,
                                    false);
            return &Holder;
        }
        S.SwitchedOff = true;
        // Raising the counter makes every other thread drop its connection on its next call, and
        // then find the cache off.
        ++S.Generation;
        FileName = S.FileName;
    }
    LogSwitchOff(FileName, Failure);
    return nullptr;
}

// A failure after the database was opened: the cache goes off rather than fail again on every file.
void SwitchOff(const QSqlError &Error)
{
    TCacheState &S = State();
    QString FileName;
    {
        QMutexLocker Lock(&S.Mutex);
        // Only the first failure switches off and logs; later failures return at once.
        if (S.SwitchedOff)
            return;
        S.SwitchedOff = true;
        ++S.Generation;
        FileName = S.FileName;
    }
    LogSwitchOff(FileName, ErrorText(Error));
}

// A busy database (another process writes for longer than the wait) is only a miss; anything
// else means the file is no longer usable.
void Failed(const QSqlError &Error)
{
    const int Code = PrimaryCode(Error);
    // Busy and locked leave the cache on, so the caller just sees a miss.
    if (Code != SqliteBusy && Code != SqliteLocked)
        SwitchOff(Error);
}

QByteArray LinesBytes(const QStringList &Lines)
{
    QByteArray Bytes;
    QDataStream Stream(&Bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the stored bytes readable whichever Qt version reads them.
    Stream.setVersion(QDataStream::Qt_6_4);
    Stream << Lines;
    return Bytes;
}

std::optional<QStringList> BytesLines(const QVariant &Value)
{
    // A NULL column means the part was never stored; bytes that do not read back whole also give
    // nullopt.
    if (Value.isNull())
        return std::nullopt;
    QByteArray Bytes = Value.toByteArray();
    QDataStream Stream(&Bytes, QIODevice::ReadOnly);
    Stream.setVersion(QDataStream::Qt_6_4);
    QStringList Lines;
    Stream >> Lines;
    if (Stream.status() != QDataStream::Ok)
        return std::nullopt;
    return Lines;
}

QByteArray MediaInfoBytes(const TMediaInfoVideo &M)
{
    QByteArray Bytes;
    QDataStream Stream(&Bytes, QIODevice::WriteOnly);
    Stream.setVersion(QDataStream::Qt_6_4);
    // The order must match BytesMediaInfo field for field.
    Stream << M.IsVideo << M.Title << M.Movie << M.Album << M.Collection << M.OverallBitRate << M.Width << M.Height
           << M.AspectRatio << M.Codec << M.FrameRate << M.VideoBitRate << M.AudioSampleRate << M.AudioChannels
           << M.AudioCodec << M.AudioBitRate << M.PlayTime << M.Parsed;
    return Bytes;
}

std::optional<TMediaInfoVideo> BytesMediaInfo(const QVariant &Value)
{
    if (Value.isNull())
        return std::nullopt;
    QByteArray Bytes = Value.toByteArray();
    QDataStream Stream(&Bytes, QIODevice::ReadOnly);
    Stream.setVersion(QDataStream::Qt_6_4);
    TMediaInfoVideo M;
    Stream >> M.IsVideo >> M.Title >> M.Movie >> M.Album >> M.Collection >> M.OverallBitRate >> M.Width >> M.Height >>
        M.AspectRatio >> M.Codec >> M.FrameRate >> M.VideoBitRate >> M.AudioSampleRate >> M.AudioChannels >>
        M.AudioCodec >> M.AudioBitRate >> M.PlayTime >> M.Parsed;
    if (Stream.status() != QDataStream::Ok)
        return std::nullopt;
    return M;
}

} // namespace

void TMediaCache::SetFileName(const QString &FileName)
{
    TCacheState &S = State();
    QMutexLocker Lock(&S.Mutex);
    // Setting the same name again keeps the connections and the switched-off flag.
    if (S.FileName == FileName)
        return;
    S.FileName = FileName;
    // A new file gets a new chance to open, and the raised counter makes every thread reopen on
    // the new file.
    S.SwitchedOff = false;
    ++S.Generation;
}

QString TMediaCache::FileName()
{
    TCacheState &S = State();
    QMutexLocker Lock(&S.Mutex);
    return S.FileName;
}

void TMediaCache::SetEnabled(bool Enabled)
{
    TCacheState &S = State();
    QMutexLocker Lock(&S.Mutex);
    if (S.Enabled == Enabled)
        return;
    S.Enabled = Enabled;
    // When disabled, the next ThreadDatabase of each thread closes its connection and answers
    // nullptr.
    ++S.Generation;
}

bool TMediaCache::Active()
{
    TCacheState &S = State();
    QMutexLocker Lock(&S.Mutex);
    // Opens nothing: true does not mean the file can be opened.
    return S.Enabled && !S.SwitchedOff && !S.FileName.isEmpty();
}

std::optional<TMediaCacheEntry> TMediaCache::Find(const TFileIdentity &Identity)
{
    try {
        QSqlDatabase Holder;
        if (!ThreadDatabase(Holder))
            return std::nullopt;
        // FindQuery is set here, because ThreadDatabase answers a database only for a connection
        // whose FindQuery was prepared.
        QSqlQuery &Query = *Connection.FindQuery;
        Query.bindValue(0, Identity.Device);
        Query.bindValue(1, Identity.Inode);
        if (!Query.exec()) {
            Failed(Query.lastError());
            return std::nullopt;
        }
        std::optional<TMediaCacheEntry> Entry;
        // A row counts only when size, mtime and ctime all match; a row of another version is a
        // miss, not an error.
        if (Query.next() && Query.value(0).toLongLong() == Identity.Size &&
            Query.value(1).toLongLong() == Identity.ModifiedNs && Query.value(2).toLongLong() == Identity.ChangedNs) {
            Entry.emplace();
            Entry->TagsLines = BytesLines(Query.value(3));
            Entry->InfoLines = BytesLines(Query.value(4));
            Entry->MediaInfo = BytesMediaInfo(Query.value(5));
            // Picture parts come only together, when the variant column holds a value; any other
            // part may stay nullopt.
            if (!Query.value(6).isNull()) {
                Entry->PictureVariant = Query.value(6).toString();
                Entry->PictureKind = Query.value(7).toInt();
                Entry->Picture = Query.value(8).toByteArray();
            }
        }
        // Ends the statement so it keeps no read open between calls.
        Query.finish();
        return Entry;
    } catch (...) {
        return std::nullopt;
    }
}

// Merges the given parts into the row of this version, and keeps stored parts that are not given.
// For example, with tags stored and only a picture given, both are kept when size, mtime and ctime
// match; if the mtime differs, the old row is deleted and the new one holds only the picture.
void TMediaCache::Store(const TFileIdentity &Identity, const TMediaCacheEntry &Parts)
{
    try {
        QSqlDatabase Holder;
        QSqlDatabase *Db = ThreadDatabase(Holder);
        if (!Db)
            return;
        QSqlError Error;
        const auto Run = [&](const QString &Statement, const QVariantList &Values) {
            QSqlQuery Query(*Db);
            if (!Query.prepare(Statement)) {
                Error = Query.lastError();
                return false;
            }
            for (int i = 0; i < Values.size(); ++i)
                Query.bindValue(i, Values.at(i));
            if (!Query.exec()) {
                Error = Query.lastError();
                return false;
            }
            return true;
        };
        const QVariantList Key{Identity.Device, Identity.Inode};
        const QVariantList Version{Identity.Device, Identity.Inode, Identity.Size, Identity.ModifiedNs, Identity.ChangedNs};
        QStringList Columns;
        QVariantList Values;
        if (Parts.TagsLines) {
            Columns << QStringLiteral("tags = ?");
            Values << LinesBytes(*Parts.TagsLines);
        }
        if (Parts.InfoLines) {
            Columns << QStringLiteral("info = ?");
            Values << LinesBytes(*Parts.InfoLines);
        }
        if (Parts.MediaInfo) {
            Columns << QStringLiteral("media_info = ?");
            Values << MediaInfoBytes(*Parts.MediaInfo);
        }
        // An empty variant means no picture part, so the three picture columns are written only
        // together.
        if (!Parts.PictureVariant.isEmpty()) {
            Columns << QStringLiteral("picture_variant = ?") << QStringLiteral("picture_kind = ?")
                    << QStringLiteral("picture = ?");
            Values << Parts.PictureVariant << Parts.PictureKind << Parts.Picture;
        }
        // With no part given, nothing is written and no row is made.
        if (Columns.isEmpty())
            return;
        if (!Db->transaction()) {
            Failed(Db->lastError());
            return;
        }
        // An entry of another version of the file (or of a file that had this inode before) goes
        // whole: none of its parts may be shown for this version.
        const bool Done =
            Run(QStringLiteral("DELETE FROM entries WHERE device = ? AND inode = ? AND NOT "
                               "(size = ? AND mtime_ns = ? AND ctime_ns = ?)"),
                Version) &&
            Run(QStringLiteral("INSERT OR IGNORE INTO entries (device, inode, size, mtime_ns, ctime_ns) "
                               "VALUES (?, ?, ?, ?, ?)"),
                Version) &&
            Run(QStringLiteral("UPDATE entries SET ") + Columns.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE device = ? AND inode = ?"),
                Values + Key);
        if (!Done) {
            Db->rollback();
            Failed(Error);
            return;
        }
        if (!Db->commit()) {
            Failed(Db->lastError());
            Db->rollback();
        }
    } catch (...) {
    }
}

// The flag is cleared and the counter raised first, so a cache switched off by a failure gets a
// new attempt to open. With no file name there is nothing to clear, and the answer is true.
bool TMediaCache::Clear()
{
    TCacheState &S = State();
    QString FileName;
    {
        QMutexLocker Lock(&S.Mutex);
        FileName = S.FileName;
        S.SwitchedOff = false;
        ++S.Generation;
    }
    if (FileName.isEmpty())
        return true;
    try {
        QSqlDatabase Holder;
        if (QSqlDatabase *Db = ThreadDatabase(Holder)) {
            QSqlQuery Query(*Db);
            // Emptied rather than removed: another running Velmora may have it open.
            if (Query.exec(QStringLiteral("DELETE FROM entries"))) {
                // Truncating the WAL and VACUUM shrink the file; their results do not change the
                // answer.
                Query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                Query.exec(QStringLiteral("VACUUM"));
                return true;
            }
        }
        // A database that cannot be used is removed; the next load makes a new one.
        Connection.Close();
        {
            QMutexLocker Lock(&S.Mutex);
            S.SwitchedOff = false;
            // Raised again because the ThreadDatabase above may have switched the cache off, so
            // the next load tries a new file.
            ++S.Generation;
        }
        bool Removed = true;
        for (const char *Suffix : {"", "-wal", "-shm"}) {
            const QString Name = FileName + QLatin1String(Suffix);
            // A file that does not exist counts as removed; only a failed removal makes the answer
            // false.
            if (QFileInfo::exists(Name) && !QFile::remove(Name))
                Removed = false;
        }
        return Removed;
    } catch (...) {
        return false;
    }
}

// Answers -1 when the cache is not active or the count fails; a failed count here does not switch
// the cache off.
qint64 TMediaCache::EntryCount()
{
    try {
        QSqlDatabase Holder;
        QSqlDatabase *Db = ThreadDatabase(Holder);
        if (!Db)
            return -1;
        QSqlQuery Query(*Db);
        if (!Query.exec(QStringLiteral("SELECT count(*) FROM entries")) || !Query.next())
            return -1;
        return Query.value(0).toLongLong();
    } catch (...) {
        return -1;
    }
}

} // namespace velmora
