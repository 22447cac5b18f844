/*
 * Offers short fixed lists of codes from memory, without a database. FormShow() has ListFor() pick
 * caption, width and rows by the "_opr" value in Prms, writes the rows into qOper and hands that
 * table to the base class as DataSet. Choosing then works as in the other lists and returns the
 * code in "T"; the text in "T_G" is only shown.
 */
#include "core/books/oper_fm.h"

#include "core/zrfuncs.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"

TOper_fm::TOper_fm(QWidget *owner) : TList_fm(owner)
{
    qOper = new MemTable(this);
}

TOper_fm::~TOper_fm()
{
    // Deleted before the base destructor runs; a QObject child leaves its parent's list when
    // deleted, so it is not freed twice.
    delete qOper;
    qOper = nullptr;
}

// An unknown or null opr matches no branch and returns a list without rows or caption. The
// comparison is exact, case included.
TOper_fm::List TOper_fm::ListFor(const QVariant &opr, const QVariant &god, const QVariant &stn)
{
    const QString key = opr.isNull() ? QString() : opr.toString();
    List l;
    auto row = [&l](const char16_t *code, const char16_t *text) {
        l.rows.append({QString::fromUtf16(code), QString::fromUtf16(text)});
    };
    if (key == QLatin1String("STA")) {
        l.caption = QStringLiteral("  Ставки");
        // Years compare as texts; an absent year counts as below "2015".
        const bool before2015 = god.isNull() || god.toString() < QLatin1String("2015");
        const bool status1 = !stn.isNull() && stn.toString() == QLatin1String("1");
        row(u"13", u"    13");
        // The code stays 9 in both cases, only the text changes: "2014" or no year shows 9, "2015"
        // and later the dividend wording.
        row(u"9", before2015 ? u"     9" : u"    13 дивиденды");
        row(u"35", u"    35");
        // A status of "1" leaves three rates; any other status, null too, adds 30 and 15.
        if (!status1) {
            row(u"30", u"    30");
            row(u"15", u"    15");
        }
    } else if (key == QLatin1String("SVE")) {
        l.caption = QStringLiteral("  Тип сведений");
        row(u"3", u"    ИСХД");
        row(u"2", u"    КОРР");
        row(u"1", u"    ОТМН");
    } else if (key == QLatin1String("SV2")) {
        l.caption = QStringLiteral("  Тип сведений");
        row(u"2", u"    КОРР");
        row(u"1", u"    ОТМН");
    } else if (key == QLatin1String("DGV")) {
        l.caption = QStringLiteral("  Договор");
        row(u"t", u"    Трудовой");
        row(u"g", u"    Гражд-Прав");
    } else if (key == QLatin1String("AVERTAN")) {
        l.caption = QStringLiteral("  Форма");
        row(u"szv-k", u"    СЗВ-К");
        row(u"adv-6-2", u"    АДВ-6-2");
        row(u"szv-6-3", u"    СЗВ-6-3");
    } else if (key == QLatin1String("A14RSV1")) {
        l.caption = QStringLiteral("  Раздел");
        row(u"21", u"    Раздел 2.1");
        row(u"24", u"    Раздел 2.4");
    } else if (key == QLatin1String("A14RSV1B") || key == QLatin1String("A15RSV1B")) {
        l.caption = QStringLiteral("  Основание");
        // These texts are longer than those of the other lists and need a wider window.
        l.width = 240;
        row(u"1s", u"    пп.1, спецоценка");
        row(u"1a", u"    пп.1, аттестация");
        row(u"1", u"    пп.1, спецоценка и аттестация");
        row(u"2s", u"    пп.2-18, спецоценка");
        row(u"2a", u"    пп.2-18, аттестация");
        row(u"2", u"    пп.2-18, спецоценка и аттестация");
    }
    return l;
}

void TOper_fm::FormShow()
{
    PlaceWindow(QString(), 140);
    SetupGrid(false, false, false);
    SetupActions(kEnt);
    AddGridColumn(g, 0, QStringLiteral("T_G"), 0, 0, QString(), QString());
    FinishColumns(false);

    // Seven characters are just enough for the longest codes, such as "szv-6-3"; a longer one
    // needs a wider field.
    AddMemField(*qOper, QStringLiteral("T"), TFieldKind::Data, FieldType::String, 7);
    AddMemField(*qOper, QStringLiteral("T_G"), TFieldKind::Data, FieldType::String, 40);
    qOper->createDataSet();

    const List l = ListFor(Prms->GetValue(QStringLiteral("_opr")), Prms->GetValue(QStringLiteral("god_")),
                           Prms->GetValue(QStringLiteral("stn_")));
    for (const auto &[code, text] : l.rows) {
        qOper->append();
        qOper->setValue(QStringLiteral("T"), code);
        qOper->setValue(QStringLiteral("T_G"), text);
        qOper->post();
    }
    // The window was first placed with an empty caption and a width of 140, so it is placed again
    // only when the list asks for something else.
    if (!l.caption.isEmpty() || l.width != 140)
        PlaceWindow(l.caption, l.width);

    DataSet = qOper;
    // The appends leave the last row current. OpenAndLocate() is not used, as the table is already
    // open, so the list starts at its top row.
    qOper->first();
    SetResultFields(QStringLiteral("T"));
    BindGrid();
}

bool TOper_fm::CanChooseCurrent() const
{
    // A row without a code is refused, so a choice always returns a value in "T".
    return !qOper->value(QStringLiteral("T")).isNull();
}

void TOper_fm::FormClose()
{
    qOper->close();
}
