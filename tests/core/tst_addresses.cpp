// An address kept as free text is refused only by a paper or a file that lays its parts
// out, in every family that does, and the refusal says what the text is and which
// card's field to mend by the caption that card draws; a pack without an address
// forms whatever the text.
#include "core/address.h"
#include "core/books/s_off_bk.h"
#include "core/books/s_paspo_bk.h"
#include "core/requisites.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrexport.h"
#include "fss4/fss_xml.h"
#include "fss4/fssxml_sample.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "ndfl/ndfl2_sample.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/adv62_sample.h"
#include "platform/db/database.h"
#include "rsv1/a13/a13rsv1_exp.h"
#include "rsv1/a14/a14rsv1_xml.h"
#include "rsv1/rsv1exp_sample.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include <QTest>
#include <functional>
#include <stdexcept>

#ifndef Q_MOC_RUN
namespace { namespace tst_addresses {
#endif

namespace {

Database &db() { return zr_dm->db; }

// The caption the card draws beside `editor`: empty where none is shown.
QString drawnCaption(TZREditEh *editor)
{
    return editor->isVisible() && editor->Caption() && editor->Caption()->isVisible() ? editor->Caption()->Caption()
                                                                                       : QString();
}

// The employee card's captions of its address fields, read from the card on screen.
QHash<QString, QString> employeeCaptions()
{
    const qint64 ins = db().nextId();
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, STS) values (:I, 'Адресов', 'Иван', 'Ильич', ' ')"),
                 {{"I", ins}});
    dm->qPASPO.close();
    dm->qPASPO.setParam(QStringLiteral("STS_"), QStringLiteral(" "));
    dm->qPASPO.open();
    dm->qPASPO.locate(QStringLiteral("INS"), ins);
    QHash<QString, QString> out;
    {
        TS_PASPO_bk card;
        card.show();
        if (!QTest::qWaitForWindowExposed(&card))
            qWarning("the employee card is not shown");
        out.insert(QStringLiteral("ADR_P"), drawnCaption(card.eADR_P));
        out.insert(QStringLiteral("ADR_F"), drawnCaption(card.eADR_F));
        card.close();
    }
    dm->qPASPO.close();
    db().execute(QStringLiteral("delete from PASPO where INS = :I"), {{"I", ins}});
    return out;
}

// The organisation card's caption of its address, read from the card on screen.
QString organisationCaption()
{
    dm->qS_OFF.close();
    dm->qS_OFF.open();
    QString caption;
    testkit::when<TS_OFF_bk>([&](TS_OFF_bk *card) {
        caption = drawnCaption(card->eADR);
        testkit::key(card, Qt::Key_Escape);
    });
    TS_OFF_bk *card = nullptr;
    ShowBook(card, 0, nullptr, nullptr);
    return caption;
}

// What a user reads of `refusals` where the export shows them.
QString shown(const TRefusals &refusals)
{
    if (refusals.isEmpty())
        return {};
    Tzr_dlgAnswers answers;
    ShowRefusals(QStringLiteral("Файл не создан"), refusals, nullptr);
    return answers.Seen.isEmpty() ? QStringLiteral("(nothing shown)") : answers.Seen.first().Text3;
}

// The first person of pack `pch` among `packs`.
pfr700::Szv6Person &personOf(QVector<pfr700::Szv6Pack> &packs, qint64 pch)
{
    for (pfr700::Szv6Pack &p : packs)
        if (p.pch == pch)
            return p.persons.first();
    throw std::logic_error("no such pack");
}

// A writer: what it shows of its checks with `text` as the address it reads.
using Writer = std::function<QString(const QString &text)>;

Writer adv62Pack(bool of2013, qint64 pch)
{
    return [=](const QString &text) {
        adv62::ExportData d = of2013 ? adv62sample::report2013() : adv62sample::report2012();
        personOf(d.packs, pch).adr = text;
        return shown(adv62::Problems(d));
    };
}

Writer rsv1Pack(qint64 pch)
{
    return [=](const QString &text) {
        rsv1xml::ExportData d = rsv1sample::report(2014);
        personOf(d.szv6, pch).adr = text;
        return shown(rsv1xml::Problems(d));
    };
}

Writer ndfl2File()
{
    return [](const QString &text) {
        Ndfl2FileData d = ndfl2sample::organisation2016();
        d.documents[0].certificates[0].adrrf = text;
        return shown(TA10NDFL2_exp_class::Problems(d, TA10NDFL2_exp_class::Stage::Writing));
    };
}

Writer fss4File()
{
    return [](const QString &text) {
        fss::xml::Report r = fssxml::SampleReport(16203);
        r.year.insert(QStringLiteral("ADR"), text);
        return shown(fss::xml::Refusals(r));
    };
}

Writer rsv1of2013File()
{
    return [](const QString &text) {
        TRefusals out;
        rsv1::a13xml::AddAddressProblem(out, Address::Of(text), QStringLiteral("Расчет"));
        return shown(out);
    };
}

// A paper laying the parts out, of a formed report (the RSV-1 2010-2013 title page,
// the 4-FSS title page: the organisation's address; the 2-NDFL certificate: the
// person's): what it says before it would show.
Writer paper(const QString &field)
{
    return [=](const QString &text) {
        Tzr_dlgAnswers answers;
        const bool refused = RefusedOnPaper({{text, field}}, true, nullptr);
        if (refused != !answers.Seen.isEmpty())
            return QStringLiteral("(refused %1, said %2 times)").arg(refused).arg(answers.Seen.size());
        return answers.Seen.isEmpty() ? QString() : answers.Seen.first().Text3;
    };
}

} // namespace

class TestAddresses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testkit::setUpProgram(QStringLiteral("addresses")); }
    void cleanupTestCase() { testkit::tearDownProgram(); }
    void refusedOnlyWhereLaidOut_data();
    void refusedOnlyWhereLaidOut();
};

void TestAddresses::refusedOnlyWhereLaidOut_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("card");    // "employee" or "organisation"
    QTest::addColumn<QString>("field");   // the card's column the family reads
    QTest::addColumn<bool>("laidOut");    // whether the paper or file lays the parts out
    QTest::addColumn<QString>("text");
    const struct {
        const char *name;
        Writer writer;
        const char *card, *field;
        bool laidOut;
    } writers[] = {
        {"ADV-6-2 SZV-6-1 pack", adv62Pack(false, 10015), "employee", "ADR_F", true},
        {"ADV-6-2 SZV-6-2 pack", adv62Pack(false, 10012), "employee", "ADR_F", true},
        {"ADV-6-2 SZV-6-4 pack", adv62Pack(true, 10021), "employee", "ADR_F", false},
        {"RSV-1 2014 SZV-6-2 pack", rsv1Pack(11), "employee", "ADR_F", true},
        {"RSV-1 2014 SZV-6-1 pack", rsv1Pack(12), "employee", "ADR_F", true},
        {"RSV-1 2014 SZV-6-4 pack", rsv1Pack(13), "employee", "ADR_F", false},
        {"2-NDFL file", ndfl2File(), "employee", "ADR_P", true},
        {"4-FSS file", fss4File(), "organisation", "ADR", true},
        {"RSV-1 2010-2013 file", rsv1of2013File(), "organisation", "ADR", true},
        {"organisation's address on paper", paper(QStringLiteral("ADR")), "organisation", "ADR", true},
        {"2-NDFL certificate on paper", paper(requisites::PersonField(QStringLiteral("A10NDFL2A"), QStringLiteral("ADRRF"))),
         "employee", "ADR_P", true},
    };
    const struct {
        const char *name, *text;
    } texts[] = {
        {"no commas", "г. Москва ул. Тверская д. 1 кв. 3"},
        {"five commas", "125009, Россия, г. Москва, ул. Тверская, д. 1, кв. 3"},
        {"eight commas", "125009,г. Москва,,,,ул. Тверская,д. 1,,"},
    };
    for (const auto &w : writers)
        for (const auto &t : texts)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(w.name), QLatin1String(t.name))))
                << w.writer << QString::fromLatin1(w.card) << QString::fromLatin1(w.field) << w.laidOut
                << QString::fromUtf8(t.text);
}

void TestAddresses::refusedOnlyWhereLaidOut()
{
    QFETCH(Writer, writer);
    QFETCH(QString, card);
    QFETCH(QString, field);
    QFETCH(bool, laidOut);
    QFETCH(QString, text);
    // The writer takes its data whole with the card's own address.
    QCOMPARE(writer(QStringLiteral("125009,77,,,,Тверская ул,1,,3")), QString());
    const QString said = writer(text);
    if (!laidOut) {
        QCOMPARE(said, QString());
        return;
    }
    const QString caption = card == QLatin1String("organisation") ? organisationCaption() : employeeCaptions().value(field);
    QVERIFY2(!caption.isEmpty(), qPrintable(field));
    const QString where = card == QLatin1String("organisation") ? QStringLiteral("Организация") : QStringLiteral("Работники");
    const QString words = QStringLiteral("адрес записан текстом, не по частям карточки адреса (исправьте: закройте окно "
                                         "отчета, затем Справочники → %1, поле «%2», затем расформируйте и "
                                         "сформируйте отчет заново)")
                              .arg(where, caption);
    QVERIFY2(said.contains(words), qPrintable(said + QStringLiteral("\n  wanted: ") + words));
    // The refusal says what the text is, never what a piece of it would be.
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        QVERIFY2(!said.contains(piece.trimmed()), qPrintable(said));
}

TESTKIT_MAIN(TestAddresses)
#include "tst_addresses.moc"
#ifndef Q_MOC_RUN
} }
#endif
