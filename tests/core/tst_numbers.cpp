// Every number the program gives has one owner and a scope. The schema scripts and
// the sources are scanned for what gives a number: a generator drawn (GEN_ID), a
// highest-plus-one (MAX(...) with "+ 1" in the same routine, or a max(...) read by
// C++), a procedure named as a next number (…_NXT…, …_SPN, …_NUM), a C++ function
// named Next…/Proposed…. Each one found must stand in the table below with what it
// numbers, the scope the authority counts it in and the test that checks it (a test
// function that exists); a row of the table the scan no longer finds is stale.
#include "core/corrections.h"
#include "fss4/afss4_dm.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "rsv/arsv_dm.h"
#include "rsv1/arsv1_dm.h"
#include "testkit/suite.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_numbers {
#endif

namespace {

struct Generator {
    const char *found;   // what the scan finds: "<file>|<routine or function>|<what>"
    const char *gives;   // what it numbers
    const char *scope;   // where a number is unique, as the authority (or the program) counts it
    const char *test;    // "<test file>::<function>" that checks it; "-" for what gives no number
};

const Generator kGenerators[] = {
    // Keys: one generator for every table's key.
    {"*|GEN_ID(NMR_ID)", "ключи строк всех таблиц", "вся база данных (генератор, не откатывается)",
     "tst_zrdm::upperCaseProgramKeyPassesAndKeysIncrease"},
    {"core/zr_dm.cpp|Tzr_dm::NextId", "ключ новой строки (NMR_ID)", "вся база данных",
     "tst_zrdm::upperCaseProgramKeyPassesAndKeysIncrease"},
    {"db/schema/0020_paspo.sql|PASPO_NXT_INS|procedure", "ключ нового сотрудника (NMR_ID)", "вся база данных",
     "tst_zrdm::upperCaseProgramKeyPassesAndKeysIncrease"},
    // Employees' certificate numbers.
    {"db/schema/0020_paspo.sql|PASPO_NXT_SPN|procedure", "номер карточки сотрудника (SPN)",
     "книга сотрудников: 1-32767, не занятый другим", "tst_schema::certificateNumberPastItsRange"},
    {"db/schema/0020_paspo.sql|PASPO_NXT_SPN|GEN_ID(PASPO_SPN)", "номер карточки сотрудника (SPN)",
     "книга сотрудников", "tst_schema::certificateNumberPastItsRange"},
    {"db/schema/0020_paspo.sql|PASPO_SPN_BACK|GEN_ID(PASPO_SPN)", "возврат номеров карточек отказанной загрузки",
     "книга сотрудников", "tst_schema::certificateNumberPastItsRange"},
    // 2-NDFL certificate numbers and the register's number.
    {"db/schema/0750_ndfl2.sql|A10NDFL2_SPN|procedure", "номер справки 2-НДФЛ",
     "год, ИНН и КПП агента, ОКТМО; свои и полученные реестры", "tst_ndfl2_xml::yearInTheOrderUsersMeetIt"},
    {"db/schema/0750_ndfl2.sql|A10NDFL2_SPN|MAX(X.SPN)", "номер справки 2-НДФЛ",
     "год, ИНН и КПП агента, ОКТМО", "tst_ndfl2_xml::secondRegisterContinuesTheYearsNumbers"},
    {"db/schema/0750_ndfl2.sql|A10NDFL2_SPN|MAX(SPN)", "номер справки 2-НДФЛ",
     "год, ИНН и КПП агента, ОКТМО", "tst_ndfl2_xml::secondRegisterContinuesTheYearsNumbers"},
    {"db/schema/0750_ndfl2.sql|A10NDFL2_KOR_SPN|procedure", "номер справки в корректировке (номер отправленной)",
     "год, ИНН и КПП агента, ОКТМО", "tst_ndfl2_xml::secondRegisterContinuesTheYearsNumbers"},
    {"ndfl/ndfl2/a10ndfl2_bk.cpp|max(DOK)", "номер реестра 2-НДФЛ", "период (UNQ$ANDFL2)",
     "tst_ndfl2_windows::numberTakenMeanwhileIsRepeat"},
    // Correction numbers.
    {"core/corrections.cpp|max(KOR)", "номер корректировки 6-НДФЛ (по ОКТМО), РСВ, 4-ФСС",
     "каждого вида отчета: CorrectionScope (6-НДФЛ и РСВ: период и ОКТМО)",
     "tst_ndfl6_windows::correctionsCountedPerOktmo"},
    {"ndfl/ndfl6/a16ndfl6_bk.cpp|corrections::Next", "номер корректировки 6-НДФЛ", "период и ОКТМО (UNQ$ANDFL6)",
     "tst_ndfl6_windows::correctionsCountedPerOktmo"},
    {"db/schema/0530_arsv_new.sql|ARSV_NEW|MAX(KOR)", "номер корректировки РСВ", "период и ОКТМО (UNQ$ARSV)",
     "tst_rsv_windows::correctionsCountedPerOktmo"},
    {"db/schema/0530_arsv_new.sql|ARSV_CPY|MAX(KOR)", "номер корректировки копии РСВ", "период и ОКТМО (UNQ$ARSV)",
     "tst_rsv_windows::correctionsCountedPerOktmo"},
    {"db/schema/0690_afss4_new.sql|AFSS4_NEW|MAX(KOR)", "номер корректировки 4-ФСС", "период (UNQ$AFSS4)",
     "tst_fss_schema::twoWorkstationsNumberOnePeriod"},
    {"fss4/fss_report.cpp|max(KOR)", "номер корректировки копии 4-ФСС", "период (UNQ$AFSS4)",
     "tst_fss_report::copyKeepsCountsFreshKeys"},
    {"rsv1/arsv1_dm.cpp|max(KOR)", "номер корректировки РСВ-1", "период (UNQ$ARSV1)",
     "tst_rsv1_windows::correctionTakenMeanwhile"},
    {"rsv1/arsv1_dm.cpp|TARSV1_dm::NextKor", "номер корректировки РСВ-1", "период (UNQ$ARSV1)",
     "tst_rsv1_windows::correctionTakenMeanwhile"},
    // Pension Fund pack numbers.
    {"db/schema/0470_pfr_packs.sql|PFR_PCH_NXT|procedure", "номер пачки ПФР (после наибольшего в своем ряду)",
     "год и рег. номер: пачки и описи персучета, РСВ-1 и раздела 6, свои и полученные (PFR_PCH_SEL)",
     "tst_pack_numbers::receivedNumbersKeptAndCollisionsSaid"},
    {"db/schema/0470_pfr_packs.sql|PFR_PCH_NXT|MAX(P)", "номер пачки ПФР (после наибольшего в своем ряду)",
     "год и рег. номер (PFR_PCH_SEL)", "tst_pack_numbers::receivedNumbersKeptAndCollisionsSaid"},
    {"db/schema/0470_pfr_packs.sql|AVERTAN_PCH_NXT|procedure", "«Первая пачка №» отчета персучета (от 10000)",
     "год и рег. номер (PFR_PCH_SEL); проверяется снова при формировании под замком года",
     "tst_pack_numbers::twoSessionsFormOneYear"},
    {"db/schema/0470_pfr_packs.sql|ARSV1_PCH_NXT|procedure", "«Пачка №» РСВ-1 (от 1)",
     "год и рег. номер (PFR_PCH_SEL)", "tst_rsv1_packs::receivedThenOwn"},
    {"personified/load/avertan_load.cpp|max(PCH)", "номер описи полученного отчета ПФР",
     "год и рег. номер", "tst_pack_numbers::receivedNumbersKeptAndCollisionsSaid"},
    {"rsv1/r6/arsv1_load.cpp|max(PCH)", "номера пачек полученного РСВ-1", "год и рег. номер",
     "tst_rsv1_load::calculationPacksLoadTogether"},
    {"rsv1/arsv1_dm.cpp|TARSV1_dm::ProposedPack", "«Пачка №» нового РСВ-1", "год и рег. номер",
     "tst_rsv1_calc::proposedPack"},
    // Row numbers inside one file.
    {"db/schema/0800_szvm.sql|A16SZVMA_NUM|procedure", "номер по порядку лица в СЗВ-М", "один отчет (1..n по ФИО)",
     "tst_szvm_windows::endToEndCreateFillFormExport"},
    // Named as a next or a proposal but giving no number.
    {"core/custom_imp.cpp|TCustom_imp::NextChildName", "не номер: следующий элемент файла", "-", "-"},
    {"platform/xml/tokenizer.cpp|XmlElementWalker::NextChildName", "не номер: следующий элемент файла", "-", "-"},
    {"core/books/z_archive.cpp|Tz_Archive_bk::ProposedName", "не номер: имя архивной копии", "-", "-"},
    {"core/books/z_backup.cpp|Tz_Backup_bk::ProposedName", "не номер: имя резервной копии", "-", "-"},
    {"core/books/list_fm.cpp|TList_fm::NextStatus", "не номер: строка состояния списка", "-", "-"},
    {"core/books/s_paspo_fm.cpp|TS_PASPO_fm::NextStatus", "не номер: строка состояния списка", "-", "-"},
    {"ndfl/ndfl2/a10ndfl2b_frame.cpp|TA10NDFL2B_frame::NextMonth", "не номер: следующий месяц строки", "-", "-"},
};

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString stripSqlComments(QString s)
{
    static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("--[^\\n]*"));
    return s.remove(block).remove(line);
}

QString stripCppComments(QString s)
{
    static const QRegularExpression block(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral("(^|[^:\"])//[^\\n]*"));
    return s.remove(block).replace(line, QStringLiteral("\\1"));
}

// What gives numbers in the schema scripts: per routine (procedure, trigger or
// function; the script's own statements outside one count as its file), each
// GEN_ID's generator, each MAX() of a routine that adds one, each procedure named
// as a next number.
QSet<QString> scanSchema(const QString &root)
{
    QSet<QString> found;
    static const QRegularExpression routine(
        QStringLiteral("CREATE\\s+(?:OR\\s+ALTER\\s+)?(PROCEDURE|TRIGGER|FUNCTION)\\s+([A-Z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression gen(QStringLiteral("GEN_ID\\s*\\(\\s*([A-Z0-9_$]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression max(QStringLiteral("MAX\\s*\\(\\s*([A-Z0-9_.]+)\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plusOne(QStringLiteral("\\+\\s*1\\b"));
    static const QRegularExpression named(QStringLiteral("(_NXT|_NEXT|_SPN$|_NUM$)"));
    const QDir dir(root + QStringLiteral("/db/schema"));
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const QString rel = QStringLiteral("db/schema/") + name;
        const QString text = stripSqlComments(readText(dir.filePath(name)));
        // The text cut at each routine's start: a piece belongs to the routine before it.
        QList<QPair<QString, QString>> pieces;   // routine name ("" outside one), its text
        qsizetype from = 0;
        QString current;
        for (auto it = routine.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            pieces.append({current, text.mid(from, m.capturedStart() - from)});
            current = m.captured(2).toUpper();
            from = m.capturedStart();
            if (m.captured(1).compare(QStringLiteral("PROCEDURE"), Qt::CaseInsensitive) == 0 &&
                named.match(current).hasMatch())
                found.insert(rel + QLatin1Char('|') + current + QStringLiteral("|procedure"));
        }
        pieces.append({current, text.mid(from)});
        for (const auto &[name2, body] : pieces) {
            for (auto it = gen.globalMatch(body); it.hasNext();) {
                const QString g = it.next().captured(1).toUpper();
                found.insert(g == QLatin1String("NMR_ID") ? QStringLiteral("*|GEN_ID(NMR_ID)")
                                                          : rel + QLatin1Char('|') + name2 + QStringLiteral("|GEN_ID(") + g + QLatin1Char(')'));
            }
            if (!plusOne.match(body).hasMatch())
                continue;
            for (auto it = max.globalMatch(body); it.hasNext();)
                found.insert(rel + QLatin1Char('|') + name2 + QStringLiteral("|MAX(") + it.next().captured(1).toUpper() +
                             QLatin1Char(')'));
        }
    }
    return found;
}

// What gives numbers in the C++ sources: a max() read in a statement, a function
// defined as Next…/Proposed… (its definition, not its calls), corrections::Next.
QSet<QString> scanSources(const QString &root)
{
    QSet<QString> found;
    static const QRegularExpression max(QStringLiteral("\"[^\"\\n]*\\bmax\\s*\\(\\s*([A-Za-z0-9_.]+)\\s*\\)[^\"\\n]*\""),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression definition(
        QStringLiteral("^[A-Za-z_][\\w:<>&*, ]*?\\b((?:[A-Za-z_]\\w*::)+(?:Next|Proposed)\\w*)\\s*\\([^;]*$"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression scoped(QStringLiteral("\\bcorrections::Next\\s*\\("));
    for (const char *folder : {"app", "core", "fss4", "ndfl", "personified", "platform", "rsv", "rsv1", "setup"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(root).relativeFilePath(path);
            const QString text = stripCppComments(readText(path));
            for (auto m = max.globalMatch(text); m.hasNext();)
                found.insert(rel + QStringLiteral("|max(") + m.next().captured(1) + QLatin1Char(')'));
            for (auto m = definition.globalMatch(text); m.hasNext();)
                found.insert(rel + QLatin1Char('|') + m.next().captured(1));
            if (!rel.startsWith(QLatin1String("core/corrections")) && scoped.match(text).hasMatch())
                found.insert(rel + QStringLiteral("|corrections::Next"));
        }
    }
    return found;
}

// The test functions of the test sources: "<file stem>::<function>".
QSet<QString> testFunctions(const QString &root)
{
    QSet<QString> out;
    static const QRegularExpression slot(QStringLiteral("^\\s*void\\s+([A-Za-z_]\\w*)\\s*\\(\\s*\\)\\s*;"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression inClass(QStringLiteral("^\\s*void\\s+([A-Za-z_]\\w*)\\s*\\(\\s*\\)\\s*$"),
                                            QRegularExpression::MultilineOption);
    QDirIterator it(root + QStringLiteral("/tests"), {QStringLiteral("tst_*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString stem = QFileInfo(path).completeBaseName();
        const QString text = readText(path);
        for (const QRegularExpression *re : {&slot, &inClass})
            for (auto m = re->globalMatch(text); m.hasNext();)
                out.insert(stem + QStringLiteral("::") + m.next().captured(1));
    }
    return out;
}

// The cards that show a correction number «корр», each with the scope its numbers are
// counted in: the columns besides the period, or why it gives none.
struct CorrectionCard {
    const char *file;
    const CorrectionScope *(*scope)();   // null: the card gives no number
    const char *why;                     // for a card that gives none
};
const CorrectionCard kCorrectionCards[] = {
    {"ndfl/ndfl6/a16ndfl6_bk.cpp", [] { return &Ndfl6Corrections(); }, nullptr},
    {"rsv/a17rsv_bk.cpp", [] { return &RsvCorrections(); }, nullptr},
    {"fss4/fss_bk.cpp", [] { return &FssCorrections(); }, nullptr},
    {"rsv1/a14/a14rsv1_bk.cpp", [] { return &Rsv1Corrections(); }, nullptr},
    {"rsv1/a13/a13rsv1_bk.cpp", [] { return &Rsv1Corrections(); }, nullptr},
    {"rsv1/a10/a10rsv1_bk.cpp", [] { return &Rsv1Corrections(); }, nullptr},
    {"ndfl/ndfl2/a10ndfl2_bk.cpp", nullptr,
     "the register's «корр» is the certificates' correction number, typed by the user"},
};

// The editors of a card file that name where the report goes: ОКТМО (or ОКАТО) and
// КПП, with the column each stands for and whether the user can type another one or
// the report keeps one of its own (bound to the register row).
struct PlaceEditor {
    QString column;
    bool ownPerReport;
};
QList<PlaceEditor> placeEditors(const QString &text)
{
    QList<PlaceEditor> out;
    // A declaration: `.name = "eKPP"` of a table row or `text("eKPP", ...)`, up to
    // the next row of the table.
    static const QRegularExpression decl(QStringLiteral("(?:\\.name\\s*=\\s*|text\\()\\\"e(OKTMO|OKATO|KPP)\\\""));
    static const QRegularExpression next(QStringLiteral("\\{\\s*\\.kind|\\btext\\(|;"));
    for (auto it = decl.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString body = text.mid(m.capturedEnd(), 600);
        const auto n = next.match(body);
        if (n.hasMatch())
            body.truncate(n.capturedStart());
        const bool fixed = body.contains(QStringLiteral("NotEditable"));
        const bool register_ = body.contains(QStringLiteral("source = Register"));
        out.append({m.captured(1), !fixed || register_});
    }
    return out;
}

} // namespace

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void everyGeneratorHasAnOwnerAndAScope()
    {
        const QString root = QStringLiteral(VERTAN_SOURCE_DIR);
        QSet<QString> found = scanSchema(root);
        found.unite(scanSources(root));
        QVERIFY2(found.size() > 20, "the scan finds next to nothing: its patterns no longer fit the code");
        QSet<QString> listed;
        const QSet<QString> tests = testFunctions(root);
        QStringList faults;
        for (const Generator &g : kGenerators) {
            const QString key = QString::fromUtf8(g.found);
            if (listed.contains(key))
                faults << QStringLiteral("listed twice: ") + key;
            listed.insert(key);
            if (!found.contains(key))
                faults << QStringLiteral("listed, no longer found (stale row): ") + key;
            if (QString::fromUtf8(g.scope).isEmpty() || QString::fromUtf8(g.gives).isEmpty())
                faults << QStringLiteral("no scope or meaning: ") + key;
            const QString test = QString::fromUtf8(g.test);
            if (test != QLatin1String("-") && !tests.contains(test))
                faults << QStringLiteral("its test does not exist: ") + key + QStringLiteral(" -> ") + test;
        }
        QStringList unlisted;
        for (const QString &f : found)
            if (!listed.contains(f))
                unlisted << f;
        unlisted.sort();
        for (const QString &u : unlisted)
            faults << QStringLiteral("gives a number, not in the table (owner, scope, test): ") + u;
        for (const QString &f : faults)   // each on a line of its own: the message is cut
            qWarning().noquote() << f;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every card with a correction number is in the table, and where the card can give
    // its report another ОКТМО or КПП than the others have (typed, or kept on the
    // register row), its numbers are counted per that column too.
    void correctionScopesFollowTheCards()
    {
        const QString root = QStringLiteral(VERTAN_SOURCE_DIR);
        QSet<QString> cards;
        static const QRegularExpression kor(QStringLiteral("\"eKOR\""));
        for (const char *folder : {"fss4", "ndfl", "personified", "rsv", "rsv1"}) {
            QDirIterator it(root + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*_bk.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (kor.match(readText(path)).hasMatch())
                    cards.insert(QDir(root).relativeFilePath(path));
            }
        }
        QVERIFY(cards.size() >= 5);
        QStringList faults;
        for (const CorrectionCard &c : kCorrectionCards) {
            const QString file = QString::fromUtf8(c.file);
            if (!cards.remove(file))
                faults << QStringLiteral("no «корр» on this card any more: ") + file;
            if (!c.scope)
                continue;
            const CorrectionScope &s = *c.scope();
            QStringList columns;
            for (const auto &col : s.columns)
                columns << col.first;
            for (const PlaceEditor &e : placeEditors(readText(root + QLatin1Char('/') + file))) {
                const QString column = e.column == QLatin1String("OKATO") ? QStringLiteral("OKTMO") : e.column;
                if (e.ownPerReport && !columns.contains(column))
                    faults << QStringLiteral("%1: the report can name its own %2, its corrections are not counted per it")
                                  .arg(file, e.column);
            }
        }
        for (const QString &c : cards)
            faults << QStringLiteral("a card with «корр» not in the table: ") + c;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The scan sees what it must: 6-NDFL's typed ОКТМО, the tax RSV's kept one.
        QCOMPARE(placeEditors(readText(root + QStringLiteral("/ndfl/ndfl6/a16ndfl6_bk.cpp"))).size(), 2);
    }

    // The scan itself: a highest-plus-one, a generator and a proposal function each
    // found in a piece of code made for it, nothing in code without one.
    void scanFindsEachKindOfGenerator()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("db/schema"));
        QDir(dir.path()).mkpath(QStringLiteral("core"));
        auto write = [&](const QString &rel, const QByteArray &text) {
            QFile f(dir.filePath(rel));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write(QStringLiteral("db/schema/0001_x.sql"),
              "/* MAX(OLD) + 1 in a comment is no generator */\n"
              "SET TERM ^ ;\nCREATE PROCEDURE X_NEW (P INTEGER) RETURNS (N INTEGER) AS BEGIN\n"
              "  SELECT COALESCE(MAX(NUM) + 1, 0) FROM X WHERE P = :P INTO :N; END^\n"
              "CREATE PROCEDURE X_LAST (P INTEGER) RETURNS (N INTEGER) AS BEGIN\n"
              "  SELECT MAX(DAT2) FROM X WHERE P = :P INTO :N; END^\n"
              "CREATE PROCEDURE X_NXT_PACK RETURNS (N INTEGER) AS BEGIN N = GEN_ID(X_GEN, 1); END^\nSET TERM ; ^\n");
        write(QStringLiteral("core/x.cpp"),
              "int X::NextNumber(int p)\n{\n    // \"select max(OLD) from X\" in a comment\n"
              "    return db.selectValue(\"select max(NUM) from X where P = :P\").toInt() + 1;\n}\n"
              "void Y::Use() { X::NextNumber(1); }\n");
        QSet<QString> found = scanSchema(dir.path());
        found.unite(scanSources(dir.path()));
        const QSet<QString> expected{QStringLiteral("db/schema/0001_x.sql|X_NEW|MAX(NUM)"),
                                     QStringLiteral("db/schema/0001_x.sql|X_NXT_PACK|procedure"),
                                     QStringLiteral("db/schema/0001_x.sql|X_NXT_PACK|GEN_ID(X_GEN)"),
                                     QStringLiteral("core/x.cpp|max(NUM)"), QStringLiteral("core/x.cpp|X::NextNumber")};
        QCOMPARE(found, expected);
    }
};

TESTKIT_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
#ifndef Q_MOC_RUN
} }
#endif
