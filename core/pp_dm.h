#pragma once
// The report templates' data module: the database server's current time, offered
// to every template as the report dataset "frxCurrentTime" (field CURRENTTIME).
// The print preview reads it again before each template is run, so a template
// prints the time of its own showing.
//
// One instance, `pp_dm`, created by the main window after the shared data module
// and freed before the connection data module.
#include "core/base_dm.h"
#include "platform/db/dataset.h"

class Database;

class Tpp_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit Tpp_dm(Database &db, QObject *owner = nullptr);
    ~Tpp_dm() override;

    // "select current_timestamp as CURRENTTIME from RDB$DATABASE"
    DataSet qCurrentTime;

    // The name templates read it under.
    static QString ReportDatasetName() { return QStringLiteral("frxCurrentTime"); }
};

extern Tpp_dm *pp_dm;
