#pragma once
// Splits a SQL script the way isql reads it: statements end with the terminator
// (";" until "SET TERM <new> <old>" changes it); the terminator inside string
// literals, quoted names, "--" and "/* */" comments does not count.
#include <QList>
#include <QString>

struct ScriptStatement {
    enum Kind {
        Dml,       // insert/update/delete/select/execute ...: committed with the script
        Ddl,       // create/alter/drop/recreate/declare/comment/grant/revoke/set generator:
                   // committed at once so later statements see the object
        Commit,    // COMMIT [WORK]
        Setting    // isql settings: SET TERM/SQL DIALECT/NAMES/AUTODDL/..., not sent
    };
    Kind kind = Dml;
    QString text;  // without the terminator
    int line = 0;  // 1-based line where the statement starts
};

QList<ScriptStatement> splitSqlScript(const QString &script);
