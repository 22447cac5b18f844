#include "core/dberrortext.h"

#include "core/appinfo.h"
#include "core/zr_dm.h"
#include "core/zrfileutils.h"
#include "core/zrlog.h"
#include "platform/common/ownfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kStructureFault =
    QStringLiteral("Невозможно продолжать работу, так как обнаружена ошибка в структуре базы данных");

// The core's own texts for codes whose cause the code itself tells.
const QMap<qint64, QString> &coreTexts()
{
    static const QMap<qint64, QString> texts = {
        {FbCode::FunctionNotDefined, QStringLiteral("Обращение к несуществующей функции базы данных")},
        {FbCode::LockConflict, QStringLiteral("Редактируемая запись заблокирована другим пользователем")},
        {FbCode::NoDup, QStringLiteral("Ошибка уникальности")},
        // "update conflicts with concurrent update": another user's open change holds the row.
        {FbCode::UpdateConflict, QStringLiteral("Редактируемая запись заблокирована другим пользователем")},
        // A deadlock or a lock wait run out: the same cause, another user's open change.
        {FbCode::Deadlock, QStringLiteral("Редактируемая запись заблокирована другим пользователем")},
        {FbCode::LockTimeout, QStringLiteral("Редактируемая запись заблокирована другим пользователем")},
        {FbCode::Unavailable, QStringLiteral("Сервер базы данных недоступен")},
        {FbCode::ForeignKey, QStringLiteral("Нельзя удалить запись, т.к. на нее ссылаются другие записи")},
        {FbCode::Login, QStringLiteral("Неправильное имя пользователя или пароль сервера баз данных")},
        {FbCode::Shutdown, QStringLiteral("Другой пользователь перевёл базу данных в однопользовательский режим работы")},
        {FbCode::SingularSelect, QStringLiteral("Запрос,расчитаннный на возврат одной строки, вернул несколько строк")},
        {FbCode::PasswordDb, QStringLiteral("Невозможно подключиться к базе данных паролей")},
        {FbCode::UniqueKeyViolation, QStringLiteral("Нарушение уникального индекса таблицы базы данных")},
    };
    return texts;
}

// Codes that say the file's content is not a sound database of this engine.
bool isDamage(const DbError &e)
{
    for (qint64 c : {FbCode::BadDbFormat, FbCode::Corrupt, FbCode::BadSegstr, FbCode::CorruptPage, FbCode::BadPage,
                     FbCode::BadChecksum, FbCode::PageTypeError, FbCode::DecryptError, FbCode::NoCryptPlugin})
        if (e.hasCode(c))
            return true;
    // A file shorter than its own header says (cut off, empty, a text file).
    return e.hasCode(FbCode::IoError) && e.arguments(FbCode::IoError).value(0) == QLatin1String("read")
        && (e.hasCode(FbCode::Random) || e.osError() == 0);
}

// The engine's on-disk structure versions run from 8 up; a header whose number is far
// beyond any engine's is damaged rather than made by another version.
bool plausibleStructure(int major)
{
    return major >= 8 && major <= 20;
}

// The file the engine names in its arguments for the error's first file-bearing code.
QString engineFile(const DbError &e)
{
    if (e.hasCode(FbCode::IoError))
        return e.arguments(FbCode::IoError).value(1);
    for (qint64 c : {FbCode::BadDbFormat, FbCode::WrongOds, FbCode::BadSegstr, FbCode::FileInUse})
        if (e.hasCode(c))
            return e.arguments(c).value(0);
    if (e.hasCode(FbCode::NoPriv))
        return e.arguments(FbCode::NoPriv).value(2);
    return {};
}

QString privilegeWords(const QString &privilege)
{
    static const QMap<QString, QString> words = {
        {QStringLiteral("SELECT"), QStringLiteral("чтение")},
        {QStringLiteral("INSERT"), QStringLiteral("добавление записей")},
        {QStringLiteral("UPDATE"), QStringLiteral("изменение")},
        {QStringLiteral("DELETE"), QStringLiteral("удаление записей")},
        {QStringLiteral("EXECUTE"), QStringLiteral("выполнение")},
        {QStringLiteral("REFERENCES"), QStringLiteral("ссылки на записи")},
        {QStringLiteral("USAGE"), QStringLiteral("использование")},
    };
    return words.value(privilege.toUpper(), privilege);
}

QString objectWords(const QString &kind)
{
    static const QMap<QString, QString> words = {
        {QStringLiteral("TABLE"), QStringLiteral("таблицы")},
        {QStringLiteral("VIEW"), QStringLiteral("представления")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("процедуры")},
        {QStringLiteral("FUNCTION"), QStringLiteral("функции")},
        {QStringLiteral("GENERATOR"), QStringLiteral("генератора")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("генератора")},
        {QStringLiteral("PACKAGE"), QStringLiteral("пакета")},
        {QStringLiteral("COLUMN"), QStringLiteral("столбца")},
    };
    return words.value(kind.toUpper(), kind);
}

// Why the engine could not use its lock folder, in the user's words: the folder named
// with the right this account lacks on it (by the folder's mode, as the engine asked);
// empty when the mode grants every right.
QString lockFolderCause(const QString &folder)
{
    const QString f = QDir::toNativeSeparators(folder);
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("каталога файлов блокировки Firebird %1 нет, и создать его нельзя").arg(f);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("на месте каталога файлов блокировки Firebird %1 стоит файл").arg(f);
    unsigned bits = st.st_mode & 07;
    if (st.st_uid == ::geteuid()) {
        bits = (st.st_mode >> 6) & 07;
    } else {
        bool inGroup = st.st_gid == ::getegid();
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n && !inGroup; ++i)
            inGroup = groups[i] == st.st_gid;
        if (inGroup)
            bits = (st.st_mode >> 3) & 07;
    }
    if (!(bits & 02))
        return QStringLiteral("нет права записи в каталог файлов блокировки Firebird %1").arg(f);
    if (!(bits & 01))
        return QStringLiteral("нет права входа в каталог файлов блокировки Firebird %1").arg(f);
    if (!(bits & 04))
        return QStringLiteral("нет права чтения каталога файлов блокировки Firebird %1").arg(f);
    return {};
}

// The engine's lock folder: FIREBIRD_LOCK, else the engine's own default.
QString lockFolder()
{
    const QByteArray set = qgetenv("FIREBIRD_LOCK");
    return QDir::cleanPath(set.isEmpty() ? QStringLiteral("/tmp/firebird") : QFile::decodeName(set));
}

// The lock folder, when the error is the system refusing this account a request on it:
// the engine says "operating system directive access failed", the system's "Permission
// denied" and the folder under it. Empty for any other error.
QString refusedLockFolder(const DbError &e)
{
    if (!e.hasCode(FbCode::SysRequest) || (e.osError() != EACCES && e.osError() != EPERM))
        return {};
    const QString folder = lockFolder();
    // The folder stands among the status's strings or, where the engine put it as a
    // line of its own, in the text.
    QStringList named;
    for (qint64 code : e.codes())
        named << e.arguments(code);
    for (QString line : e.text().split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('-')))
            line = line.mid(1).trimmed();
        named << line;
    }
    for (const QString &n : std::as_const(named))
        if (n.startsWith(QLatin1Char('/')) && QDir::cleanPath(n) == folder)
            return folder;
    return {};
}

// The system's error number of a write the disk refused: the one the status carries,
// else the system's own words the engine put in its text (a status that lost the
// number, as "Error during savepoint backout" gives it). 0 for any other error.
int refusedWrite(const DbError &e)
{
    static const std::pair<const char *, int> words[] = {
        {"No space left on device", ENOSPC}, {"Disk quota exceeded", EDQUOT}, {"Read-only file system", EROFS}};
    for (auto [text, err] : words)
        if (e.osError() == err || (e.osError() == 0 && e.text().contains(QLatin1String(text))))
            return err;
    return 0;
}

// The engine's write that failed: an I/O error of a write, or a refused write
// wherever it was met.
bool isWriteFailure(const DbError &e)
{
    return e.hasCode(FbCode::IoWriteError) || refusedWrite(e) != 0
        || (e.hasCode(FbCode::IoError) && e.arguments(FbCode::IoError).value(0) == QLatin1String("write"));
}

}

QString DbRaisedReason(const DbError &e)
{
    if (!e.hasCode(FbCode::Except))
        return {};
    // "exception N", the exception's name, its message, then where it was raised.
    static const QRegularExpression name(QStringLiteral("^[A-Z0-9_$]+$"));
    QStringList message;
    const QStringList lines = e.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('-')))
            line = line.mid(1).trimmed();
        if (line.startsWith(QLatin1String("At ")))
            break;
        if (!line.isEmpty() && !name.match(line).hasMatch())
            message << line;
    }
    return message.join(QLatin1Char('\n'));
}

QString DbHeldText(const QString &file)
{
    QString text = QStringLiteral("База данных открыта другой копией программы или другой программой");
    if (!file.isEmpty())
        text += QStringLiteral(":\n") + QDir::toNativeSeparators(file);
    return text + QStringLiteral("\nЗакройте ее и повторите."
                                 "\nЧтобы несколько пользователей работали с одной базой данных одновременно,"
                                 "\nвыберите в «Сервис» → «Программа» клиент-серверный вариант (сервер Firebird).");
}

QString DbReadOnlyText(const QString &file)
{
    // The copy read in place of a database on a read-only disk: the user knows the
    // database by its own file, and the way on is to move the program.
    if (zr_dm && !zr_dm->ReadOnlyCopy().isEmpty() && QDir::cleanPath(file) == zr_dm->ReadOnlyCopy())
        return QStringLiteral("База данных %1 лежит на диске, открытом только для чтения, и открыта только для "
                              "чтения: изменить в ней ничего нельзя. Чтобы работать с данными, скопируйте каталог "
                              "программы %2 на диск, открытый для записи, и запустите программу оттуда")
            .arg(QDir::toNativeSeparators(zr_dm->DbFilePath()), QDir::toNativeSeparators(ProgramDir()));
    return QStringLiteral("База данных %1 переведена в режим «только для чтения»: изменить в ней ничего нельзя")
        .arg(QDir::toNativeSeparators(file));
}

namespace {
// "host/port:path" or "host:path": a server; a plain path: the embedded engine.
bool nameOnServer(const QString &name)
{
    static const QRegularExpression onServer(QStringLiteral("^[^/\\\\:]+(/\\d+)?:"));
    return onServer.match(name).hasMatch();
}
}

QString DbConnectionLostText(const DbError &e, const QString &file)
{
    const QString name = file.isEmpty() ? e.file() : file;
    const bool server = nameOnServer(name);
    const bool ended = e.hasCode(FbCode::AttShutdown) || e.hasCode(FbCode::ConnLost)
                    || e.hasCode(FbCode::LostDbConnection) || e.hasCode(FbCode::BadDbHandle);
    QString text = server ? QStringLiteral("Соединение с сервером Firebird потеряно (база данных %1): ")
                          : QStringLiteral("Соединение с базой данных %1 потеряно: ");
    text = text.arg(QDir::toNativeSeparators(name));
    if (ended)
        text += server ? QStringLiteral("сервер закрыл подключение программы (его остановили или подключение "
                                        "закрыл администратор)")
                       : QStringLiteral("подключение программы закрыто администратором или другой программой");
    else
        text += QStringLiteral("сервер не отвечает: он остановлен или связь с ним прервана");
    return text + QStringLiteral(".\nНесохраненные изменения не записаны. ")
         + (server ? QStringLiteral("Когда сервер снова заработает, повторите команду")
                   : QStringLiteral("Повторите команду"))
         + QStringLiteral(" или выберите «Сервис» → «Программа»: программа подключится заново.");
}

QString DbErrorCause(const DbError &e, const QString &file)
{
    if (!e.isServerError())
        return {};
    QString f = file;
    if (f.isEmpty())
        f = engineFile(e);
    if (f.isEmpty())
        f = e.file();
    f = QDir::toNativeSeparators(f);
    // A file the engine could open only for reading: a read-only disk says so, else
    // no right to write it.
    const auto notWritable = [&f] {
        const bool diskReadOnly = ::access(QFile::encodeName(QDir::fromNativeSeparators(f)).constData(), W_OK) != 0
                               && errno == EROFS;
        return QStringLiteral("Файл базы данных %1 не открывается для записи: %2")
            .arg(f, diskReadOnly ? FileWriteCause(QDir::fromNativeSeparators(f), EROFS)
                                 : QStringLiteral("нет права записи"));
    };

    // The engine's lock folder (FIREBIRD_LOCK) that this account may not use: missing
    // and not to be made, or there and refused to this account.
    const QString refusedLock = refusedLockFolder(e);
    if (e.hasCode(FbCode::LockDirAccess) || !refusedLock.isEmpty()) {
        const QString folder = refusedLock.isEmpty() ? e.arguments(FbCode::LockDirAccess).value(0) : refusedLock;
        QString cause = lockFolderCause(folder);
        if (cause.isEmpty())
            cause = QStringLiteral("каталог файлов блокировки Firebird %1 недоступен").arg(QDir::toNativeSeparators(folder));
        return DbOperationText(DbError::Operation::Open, f) + QStringLiteral(": ") + cause;
    }
    if (e.hasCode(FbCode::AlreadyOpened) || e.hasCode(FbCode::FileInUse))
        return DbHeldText(f);
    if (e.hasCode(FbCode::ReadOnlyDatabase))
        return DbReadOnlyText(f);
    if (e.hasCode(FbCode::WrongOds) || e.hasCode(FbCode::BadOdsVersion)) {
        const QStringList a = e.arguments(FbCode::WrongOds);
        const int found = a.value(1).toInt();
        if (a.size() >= 5 && plausibleStructure(found))
            return QStringLiteral("База данных %1 записана другой версией Firebird (версия структуры %2.%3, "
                                  "программа работает с версией %4.%5)")
                .arg(f, a[1], a[2], a[3], a[4]);
        if (a.size() < 5 && e.hasCode(FbCode::BadOdsVersion))
            return QStringLiteral("База данных %1 записана другой версией Firebird").arg(f);
        return QStringLiteral("Файл %1 не является базой данных или поврежден").arg(f);
    }
    if (isDamage(e)) {
        const DbError::Operation op = e.operation();
        if (op == DbError::Operation::Read || op == DbError::Operation::Write)
            return kStructureFault + QLatin1Char(' ') + f;
        return QStringLiteral("Файл %1 не является базой данных или поврежден").arg(f);
    }
    if (e.hasCode(FbCode::NoPriv)) {
        const QStringList a = e.arguments(FbCode::NoPriv);
        if (a.value(1).compare(QLatin1String("database"), Qt::CaseInsensitive) == 0)
            return notWritable();
        return QStringLiteral("У пользователя базы данных нет права на %1 %2 %3")
            .arg(privilegeWords(a.value(0)), objectWords(a.value(1)), a.value(2));
    }
    if (e.hasCode(FbCode::NoWriteUserPriv))
        return notWritable();
    // A disk that is full, or turned read-only under the database: said as such,
    // whatever the engine was doing when it met it.
    // (The cause by its number alone: on a server the file is not this computer's.)
    if (const int refused = refusedWrite(e))
        return (f.isEmpty() ? DbOperationText(DbError::Operation::Write, f)
                            : QStringLiteral("Файл базы данных %1 не записывается").arg(f))
             + QStringLiteral(": ") + ownfiles::WriteErrorText(refused);
    if (e.hasCode(FbCode::IoError)) {
        const int err = e.osError();
        const QString what = e.arguments(FbCode::IoError).value(0);
        // A server opens the file as its own account, which this program cannot see:
        // the system refused that account, whatever rights this one has.
        if (nameOnServer(file.isEmpty() ? e.file() : file) && e.text().contains(QLatin1String("Permission denied")))
            return QStringLiteral("Сервер Firebird не может открыть файл базы данных %1: учетной записи, от имени "
                                  "которой работает сервер, не дано право чтения и записи этого файла или его "
                                  "каталога:\n")
                       .arg(f)
                 + DbEngineLines(e);
        if (err == EACCES || err == EPERM || err == EROFS) {
            if (what == QLatin1String("write") || e.hasCode(FbCode::IoWriteError) || err == EROFS)
                return QStringLiteral("Файл базы данных %1 не записывается: %2").arg(f, FileWriteCause(f, err));
            return QStringLiteral("Файл базы данных %1 не открывается: %2").arg(f, FileReadCause(f, err));
        }
        // A path that leads to no file: the path is wrong.
        if (err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG || err == ELOOP || err == EISDIR
            || QFileInfo(f).isDir())
            return QStringLiteral("Неправильно указан путь к базе данных: ") + f
                 + (QFileInfo(f).isDir() ? QStringLiteral(" (это каталог, а не файл)") : QString());
        return {};
    }
    return {};
}

QString DbOperationText(DbError::Operation op, const QString &file)
{
    const QString f = QDir::toNativeSeparators(file);
    switch (op) {
    case DbError::Operation::Open:
        return QStringLiteral("Не удалось открыть базу данных %1").arg(f);
    case DbError::Operation::Create:
        return QStringLiteral("Не удалось создать базу данных %1").arg(f);
    case DbError::Operation::Read:
        return QStringLiteral("Не удалось прочитать данные из базы данных");
    case DbError::Operation::Write:
        return QStringLiteral("Не удалось записать изменения в базу данных");
    case DbError::Operation::ReadScript:
        return QStringLiteral("Не удалось прочитать сценарий %1").arg(f);
    case DbError::Operation::Unknown:
        break;
    }
    return QStringLiteral("Ошибка базы данных");
}

QString DbEngineLines(const DbError &e)
{
    const QString source = e.scriptPlace().statement > 0 ? e.scriptPlace().engineText : e.text();
    static const QRegularExpression enginePosition(
        QStringLiteral("^At (block line|line|procedure|trigger|function|package)\\b"));
    QString text;
    const QStringList lines = source.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('-')))   // continuation mark of the status text
            line = line.mid(1).trimmed();
        // Where in the database's own code it arose means nothing to the user.
        if (line.isEmpty() || enginePosition.match(line).hasMatch())
            continue;
        line[0] = line[0].toUpper();
        if (!line.endsWith(QLatin1Char('.')))
            line += QLatin1Char('.');
        text += line + QLatin1Char('\n');
    }
    return text;
}

namespace {

// A table's or column's name as the engine quotes it ("T"."A"): without the quotes.
QString unquoted(QString name)
{
    return name.remove(QLatin1Char('"'));
}

// The rules of the database's tables that a user can break, in words.
QString checkWords(const QString &constraint)
{
    static const QMap<QString, QString> words = {
        {QStringLiteral("CHK_A10ADV62C_DAT"), QStringLiteral("дата начала периода позже даты его окончания")},
        {QStringLiteral("CHK_A02SZVKC_DAT"), QStringLiteral("дата начала периода позже даты его окончания")},
        {QStringLiteral("CHK_A10RSV1A_RAZ"), QStringLiteral("раздел расчета может быть только 2, 31 или 32")},
    };
    return words.value(constraint.toUpper());
}

// The cause of an engine's refusal that is a rule of the database or a fault of
// arithmetic, in the user's words; empty for any other error.
QString ruleOrArithmetic(const DbError &e)
{
    if (e.hasCode(FbCode::CheckConstraint)) {
        const QStringList a = e.arguments(FbCode::CheckConstraint);
        const QString words = checkWords(a.value(0));
        return words.isEmpty()
                 ? QStringLiteral("изменение нарушает правило базы данных %1 (таблица %2)")
                       .arg(a.value(0), unquoted(a.value(1)))
                 : words;
    }
    if (e.hasCode(FbCode::NotValid)) {
        const QStringList a = e.arguments(FbCode::NotValid);
        const QString column = unquoted(a.value(0));
        const QString value = a.value(1);
        if (value.isEmpty() || value == QLatin1String("*** null ***"))
            return QStringLiteral("не заполнено поле %1: база данных не принимает пустое значение").arg(column);
        return QStringLiteral("база данных не принимает значение «%1» поля %2").arg(value, column);
    }
    if (e.hasCode(FbCode::Conversion))
        return QStringLiteral("значение «%1» не является ни числом, ни датой").arg(e.arguments(FbCode::Conversion).value(0));
    if (!e.hasCode(FbCode::Arith))
        return {};
    if (e.hasCode(FbCode::DivideByZero))
        return QStringLiteral("в вычислении получилось деление на ноль");
    if (e.hasCode(FbCode::NumericOutOfRange) || e.hasCode(FbCode::IntegerOverflow))
        return QStringLiteral("число больше, чем вмещает поле базы данных");
    if (e.hasCode(FbCode::StringTruncation)) {
        const QStringList a = e.arguments(FbCode::TruncatedLength);
        return a.size() == 2 ? QStringLiteral("текст длиннее, чем вмещает поле базы данных (не более %1 знаков, а в "
                                              "тексте %2)")
                                   .arg(a[0], a[1])
                             : QStringLiteral("текст длиннее, чем вмещает поле базы данных");
    }
    if (e.hasCode(FbCode::TranslitFailed))
        return QStringLiteral("в тексте есть знак, которого нет в кодировке базы данных (Windows-1251)");
    return QStringLiteral("ошибка вычисления в базе данных");
}

enum class Said { Own, Cause, Rule, Unknown };

// The words for a server error and how they were found: the core's own text for its
// code, a cause of its own, a rule or arithmetic (whose engine lines say more), or no
// cause the program knows.
QString serverWords(const DbError &dbe, const QString &file, Said &said)
{
    said = Said::Cause;
    // A rule of the database's own procedures and triggers: its text is the cause.
    const QString raised = DbRaisedReason(dbe);
    if (!raised.isEmpty())
        return raised;
    if (dbe.isConnectionLost())
        return DbConnectionLostText(dbe, file);
    const QString cause = DbErrorCause(dbe, file);
    if (!cause.isEmpty())
        return cause;
    if (dbe.hasCode(FbCode::NetworkError))
        return QStringLiteral("Недоступен сервер Firebird (") + (file.isEmpty() ? dbe.file() : file) + QLatin1Char(')');
    if (dbe.hasCode(FbCode::BugCheck))
        return kStructureFault + QLatin1Char(' ') + QDir::toNativeSeparators(file.isEmpty() ? dbe.file() : file);
    // A command that wrote while it read (a forming) says the write.
    DbError::Operation op = dbe.operation();
    if (op == DbError::Operation::Read && isWriteFailure(dbe))
        op = DbError::Operation::Write;
    const QString operation = DbOperationText(op, file.isEmpty() ? dbe.file() : file);
    const QString rule = ruleOrArithmetic(dbe);
    if (!rule.isEmpty()) {
        said = Said::Rule;
        return operation + QStringLiteral(": ") + rule;
    }
    said = Said::Own;
    for (qint64 code : dbe.codes()) {
        const auto it = coreTexts().constFind(code);
        if (it != coreTexts().cend())
            return it.value();
    }
    said = Said::Unknown;
    return operation;
}

} // namespace

QString DbErrorMessage(const std::exception &e, const QString &file)
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    if (!dbe || !dbe->isServerError())
        return DbErrorDetails(e, file);
    Said said;
    const QString words = serverWords(*dbe, file, said);
    if (said != Said::Unknown)
        return words;
    // Never the engine's text in the box: what failed, in Russian, and where its
    // own words are kept.
    return words + QStringLiteral(": сервер баз данных отказал по причине, которую программа не знает. Его "
                                  "сообщение записано в журнал ошибок %1")
                       .arg(QDir::toNativeSeparators(MainLog().FilePath()));
}

bool DbEngineLinesForLog(const std::exception &e)
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    if (!dbe || !dbe->isServerError())
        return false;
    Said said;
    serverWords(*dbe, QString(), said);
    return said == Said::Rule || said == Said::Unknown;
}

QString DbErrorDetails(const std::exception &e, const QString &file)
{
    const auto *dbe = dynamic_cast<const DbError *>(&e);
    if (!dbe)
        return ExceptionMessage(e);
    if (!dbe->isServerError()) {
        // A script file the account cannot read: the system's reason in the user's words.
        if (dbe->operation() == DbError::Operation::ReadScript)
            return QStringLiteral("Файл %1 не читается: %2")
                .arg(QDir::toNativeSeparators(dbe->file()), FileReadCause(dbe->file(), dbe->osError()));
        return dbe->text();   // the data layer's own words
    }
    Said said;
    const QString words = serverWords(*dbe, file, said);
    // Never the engine's text alone: what failed, in Russian, the engine's lines
    // under it.
    return said == Said::Unknown ? words + QStringLiteral(":\n") + DbEngineLines(*dbe) : words;
}
