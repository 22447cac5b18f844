#pragma once
// A dataset of the family's data modules on the program's database: its name, its
// select, the refresh of one row and, for a table it writes, the table's columns
// with the key first.
#include <QString>
#include <QStringList>

class DataSet;
class QObject;

namespace rsv1 {

DataSet *NewDataSet(QObject *owner, const char *name, const QString &select, const QString &refresh = {},
                    const QString &table = {}, const QStringList &columns = {});

}
