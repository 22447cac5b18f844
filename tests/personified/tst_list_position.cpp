// The list position of special working conditions ("ПозицияСписка", 20 characters in
// the Fund's format) wherever it lives: typed in the book it is chosen from
// («Льготные условия стажа») by keys, listed whole by every list that shows it (each
// found in the sources), sent whole in a file the Fund's schema accepts.
#include "adv62_sample.h"
#include "core/books/v_p11_bk.h"
#include "core/books/v_p11_fm.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "personified/adv62/a10adv62_xml.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"
#include "testkit/xsdcheck.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_list_position {
#endif

namespace {

using namespace testkit;

Database &db() { return zr_dm->db; }

// A position of the full 20 characters, as a list of professions numbers them.
const QString kPosition = QStringLiteral("1010100А-17541234567");

// Every list column of the list position declared in the program's sources: "file:line"
// and the width given.
QList<QPair<QString, int>> declaredColumns()
{
    // AddGridColumn(g, 1, QStringLiteral("P11A"), 141, ...) and the tables of columns
    // {1, "P11A", "title", 141, ...}.
    static const QRegularExpression call(QStringLiteral("AddGridColumn\\([^,]+,\\s*\\d+,\\s*QStringLiteral\\(\"P11A\"\\),\\s*(\\d+)"));
    static const QRegularExpression table(QStringLiteral("\\{\\s*\\d+,\\s*\"P11A\",\\s*\"[^\"]*\",\\s*(\\d+)"));
    QList<QPair<QString, int>> out;
    for (const char *folder : {"core", "personified", "rsv1", "rsv", "fss4", "ndfl"}) {
        QDirIterator it(testkit::sourceDir() + QLatin1Char('/') + QLatin1String(folder), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i)
                for (const QRegularExpression *re : {&call, &table})
                    if (const QRegularExpressionMatch m = re->match(lines.at(i)); m.hasMatch())
                        out.append({path.mid(testkit::sourceDir().size() + 1) + QLatin1Char(':') + QString::number(i + 1),
                                    m.captured(1).toInt()});
        }
    }
    return out;
}

// The room a grid cell gives its text: the column less the style's text margins.
int textRoom(const DBGrid &g, int width)
{
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return width - 2 * margin;
}

} // namespace

class TestListPosition : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testkit::setUpProgram(QStringLiteral("listposition")); }
    void cleanupTestCase() { testkit::tearDownProgram(); }

    // Every list that shows the position gives it the room of its 20 characters in the
    // lists' font, its width grown for the font as the grid grows it.
    void everyListColumnHoldsTwenty()
    {
        const QList<QPair<QString, int>> columns = declaredColumns();
        // The records' list, the section 6 persons' periods, SZV-K's periods (the book's
        // own list is seen drawn below).
        QVERIFY2(columns.size() >= 3, qPrintable(QString::number(columns.size())));
        DBGrid g;
        g.setFont(QFont(QStringLiteral("Verdana"), 8));
        const int needed = g.fontMetrics().horizontalAdvance(kPosition);
        QStringList narrow;
        for (const auto &[where, width] : columns) {
            DBGrid::Column c;
            c.field = QStringLiteral("P11A");
            c.width = width;
            if (const int room = textRoom(g, g.fittedWidth(c)); room < needed)
                narrow << QStringLiteral("%1: %2 of %3 pixels").arg(where).arg(room).arg(needed);
        }
        QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join(QLatin1Char('\n'))));
    }

    // Typed by keys in the book's card, the 20 characters are kept whole, the card shows
    // them whole, the book's list shows them uncut; a record sending the position the
    // book gives goes out whole in a file the Fund's schema accepts.
    void typedInTheBookListedAndSent()
    {
        auto *fm = new TV_P11_fm(nullptr, QStringLiteral("2015"));
        fm->Prms->SetValue("STS_", QString());
        QStringList cardFaults, listFaults;
        when<TV_P11_fm>([](TV_P11_fm *w) { key(w, Qt::Key_Insert); });
        when<TV_P11_bk>([&](TV_P11_bk *w) {
            w->eNAM->setFocus();
            typeText(w->eNAM, QStringLiteral("Горячий цех"));
            w->eP11->setFocus();
            typeText(w->eP11, QStringLiteral("27-1"));
            w->eP11A->setFocus();
            typeText(w->eP11A, kPosition);
            cardFaults = layoutFaults(w, w->pBlank);
            key(w, Qt::Key_Return, Qt::ControlModifier);
        });
        when<TV_P11_fm>([&](TV_P11_fm *w) {
            QVERIFY(w->DataSet->locate(QStringLiteral("NAM"), QStringLiteral("Горячий цех")));
            listFaults = cellFaults(w->g);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QVERIFY2(cardFaults.isEmpty(), qPrintable(cardFaults.join(QLatin1Char('\n'))));
        QVERIFY2(listFaults.isEmpty(), qPrintable(listFaults.join(QLatin1Char('\n'))));
        const QString kept =
            db().selectValue(QStringLiteral("select P11A from V_P11 where NAM = 'Горячий цех'")).toString();
        QCOMPARE(kept, kPosition);

        adv62::ExportData d = adv62sample::report2012();
        d.packs.last().persons.first().periods.first().p11a = kept;
        QTemporaryDir tmp;
        const QStringList paths = adv62::WriteFiles(tmp.path(), d);
        QFile f(paths.last());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString sent = QStringDecoder("windows-1251")(f.readAll());
        QVERIFY(sent.contains(QStringLiteral("<ПозицияСписка>%1</ПозицияСписка>").arg(kPosition)));
        const QStringList errors = xsdcheck::validateWithoutRootNamespace(
            paths.last(), xsdcheck::schemaPath(QString::fromUtf8(adv62sample::Szv6Xsd)));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }
};

TESTKIT_MAIN(TestListPosition)
#include "tst_list_position.moc"
#ifndef Q_MOC_RUN
} }
#endif
