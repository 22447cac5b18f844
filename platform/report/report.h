#pragma once
// A report: one loaded template, its variables and datasets, and the pages it has
// prepared. The preview, printing and the exports work on the prepared pages.
//
//     report::Report r;
//     r.loadFromFile(reportsDir + "/p_a16szvm.xml");     // TemplateError on a bad file
//     r.script().set("aINN", QStringList{"7", "7", ...});
//     r.setDataset("frxA16SZVMA", &persons);             // else the global registry
//     r.prepare();                                       // false: see errors()
//     int n = r.pageCount();
#include "platform/report/template.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataSet;

namespace report {

// Named values a template reads. Names are compared without regard to case.
class Variables {
public:
    void clear() { m_entries.clear(); }
    // Sets the value, adding the name when it is missing. QStringList and
    // QVariantList values are arrays indexed from 1 in the template.
    void set(const QString &name, const QVariant &value);
    void setValue(const QString &name, const Value &value);
    // The value is the expression's, computed each time the template reads it
    // ("'текст'", "12", "frxS_OFF.\"ORG\""). Throws ExprError on a syntax error.
    void setExpression(const QString &name, const QString &expression);
    void setExpression(const QString &name, const Expression &expression);
    bool contains(const QString &name) const { return m_entries.contains(name.toUpper()); }
    QStringList names() const;

    struct Entry {
        QString name;
        Value value;
        Expression expression;
        bool isExpression = false;
    };
    const Entry *find(const QString &name) const;

private:
    QHash<QString, Entry> m_entries;           // by upper-case name
};

// Datasets that data modules offer to every template under a report name
// ("frxS_OFF"); a report's own setDataset() bindings come first.
void registerDataset(const QString &name, DataSet *ds);
void unregisterDataset(const QString &name);
DataSet *registeredDataset(const QString &name);

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // --- template ---------------------------------------------------------------
    // Loads a template; on failure throws TemplateError and the report is left empty
    // (no template), so preparing it gives no pages.
    void loadFromFile(const QString &path);
    void loadFromText(const QString &xml, const QString &name);
    void clearTemplate();
    bool hasTemplate() const { return m_hasTemplate; }
    const TemplateDef &templateDef() const { return m_def; }

    // --- values -----------------------------------------------------------------
    // Report variables (expressions). Loading a template sets the ones it declares.
    Variables &variables() { return m_vars; }
    // Script variables (plain values). Loading sets the template's initial values.
    Variables &script() { return m_script; }
    void setDataset(const QString &name, DataSet *ds);
    // Asked for a name nobody else knows; return true and set the value to answer.
    std::function<bool(const QString &name, Value &value)> onGetValue;

    // --- preparation ------------------------------------------------------------
    // Prepares the template into pages. append=false clears the pages prepared
    // before; true adds the new pages after them (several templates in one set of
    // pages). Errors met on the way (unknown names, fields, datasets) are collected
    // and the objects concerned stay empty; the result is false when there were any.
    bool prepare(bool append = false);
    QStringList errors() const { return m_errors; }
    void clearPages();
    // Takes the pages another report prepared (with their errors and the values that
    // did not fit), leaving it none: a preview shows a form prepared elsewhere.
    void takePages(Report &from);
    void addError(const QString &message) { m_errors.append(message); }

    // Values longer than their boxes: a <boxes> whose value has a character past its
    // last box. Such boxes are printed empty, never with a part of the value, and the
    // value is listed here (once, in the order met) for the preview to say.
    struct Unfit {
        QString caption;        // the boxes' caption, else their value expression
        QString value;          // the whole value
        int boxes = 0;
    };
    const QVector<Unfit> &unfit() const { return m_unfit; }
    // One line per value: "ОКОПФ: 12300 — знаков 5, клеток 2".
    QStringList unfitLines() const;

    const QVector<PreparedPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }

private:
    friend class Preparer;
    TemplateDef m_def;
    bool m_hasTemplate = false;
    Variables m_vars;
    Variables m_script;
    QHash<QString, QPointer<DataSet>> m_datasets;   // by upper-case name
    QVector<PreparedPage> m_pages;
    QStringList m_errors;
    QVector<Unfit> m_unfit;
};

} // namespace report
