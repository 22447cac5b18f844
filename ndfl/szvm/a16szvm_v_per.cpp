/*
 * Builds the twelve-month list as an in-memory table and turns single rows of it into plain month
 * objects. A search makes its own table, walks it to the wanted code and copies the matching row,
 * so the month returned does not depend on the table afterwards.
 */
#include "ndfl/szvm/a16szvm_v_per.h"

#include "platform/db/memtable.h"

namespace {
struct Month { const char *per, *nams, *nam; };
const Month kPeriodMonths[12] = {
    {"01", "янв", " январь"},   {"02", "фев", " февраль"}, {"03", "мар", " март"},
    {"04", "апр", " апрель"},   {"05", "май", " май"},     {"06", "июн", " июнь"},
    {"07", "июл", " июль"},     {"08", "авг", " август"},  {"09", "сен", " сентябрь"},
    {"10", "окт", " октябрь"},  {"11", "ноя", " ноябрь"},  {"12", "дек", " декабрь"},
};
} // namespace

MemTable *TA16SZVM_V_PER::BuildMonthTable(QObject *owner)
{
    auto *t = new MemTable(owner);
    t->addField(QStringLiteral("PER"), FieldType::String, 2);
    t->addField(QStringLiteral("NAM"), FieldType::String, 10);
    t->addField(QStringLiteral("NAMS"), FieldType::String, 3);
    t->open();
    for (const Month &m : kPeriodMonths) {
        t->append();
        t->setValue(QStringLiteral("PER"), QString::fromUtf8(m.per));
        t->setValue(QStringLiteral("NAM"), QString::fromUtf8(m.nam));
        t->setValue(QStringLiteral("NAMS"), QString::fromUtf8(m.nams));
        t->post();
    }
    // Filling leaves December current, so the cursor goes back to January for callers that read
    // the table at once.
    t->first();
    return t;
}

std::unique_ptr<TA16SZVM_V_PER> TA16SZVM_V_PER::CreateFromRow(MemTable &table)
{
    auto m = std::make_unique<TA16SZVM_V_PER>();
    m->PER = table.fieldByName(QStringLiteral("PER"))->asString();
    m->NAMS = table.fieldByName(QStringLiteral("NAMS"))->asString();
    m->NAM = table.fieldByName(QStringLiteral("NAM"))->asString();
    return m;
}

std::unique_ptr<TA16SZVM_V_PER> TA16SZVM_V_PER::FindByPer(QObject *owner, const QString &per)
{
    std::unique_ptr<MemTable> t(BuildMonthTable(owner));
    // From here the unique_ptr alone owns the table, which is deleted on return whatever owner was
    // passed.
    t->setParent(nullptr);
    std::unique_ptr<TA16SZVM_V_PER> result;
    for (t->first(); !t->eof(); t->next()) {
        // The texts must match in full: "01" finds January, while "1" runs to the end and leaves
        // the result null.
        if (t->fieldByName(QStringLiteral("PER"))->asString() == per) {
            result = CreateFromRow(*t);
            break;
        }
    }
    return result;
}
