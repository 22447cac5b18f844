#pragma once
// The address classifier's data module: its own connection to kladr.fdb in the
// reference folder (embedded, or on the program's Firebird server), the pickers'
// lists of objects (KLADR_SEL) and streets (STREET_SEL), and the look-ups of the
// address card. Created by the address card when it is shown, freed when it closes.
//
// Every look-up takes the typed texts as bound parameters.
#include "platform/db/database.h"
#include "platform/db/dataset.h"

#include <QObject>
#include <optional>

class Tsp_dm : public QObject {
    Q_OBJECT
public:
    explicit Tsp_dm(QObject *owner = nullptr);
    ~Tsp_dm() override;

    Database dbSpr;
    DataSet qKLADR;     // KLADR_SEL(:COD_, :COD2_, :COD3_): COD (11), NAM (51), IND (6)
    DataSet qSTREET;    // STREET_SEL(:COD_): COD (15), NAM (51), IND (6)

    // Connects to <reference folder>/kladr.fdb the way the program connects to its own
    // database; any failure leaves the module unconnected, without a message.
    bool ConnectKladr();
    bool Connected() const { return m_connected; }

    struct Entry {
        QString cod, nam, ind;
    };
    // The first object of table KLADR (street: STREET) whose code starts with `prefix`
    // and whose name equals `name` without regard to case.
    std::optional<Entry> FindObject(const QString &prefix, const QString &name, bool street);
    // The postal index of the object (street) with exactly that code; empty when none.
    QString IndexOf(const QString &code, bool street);

private:
    bool m_connected = false;
};

// The instance of the open address card; nullptr while none is open.
extern Tsp_dm *sp_dm;
