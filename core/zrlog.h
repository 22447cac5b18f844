#pragma once
// The error log: a text file in the program folder to which lines are appended one at
// a time, so the file is complete after every entry.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class TZRLog {
public:
    QString FileName;            // inside the program folder; empty: nothing is written
    bool AddLog = true;          // keep the lines of earlier runs and append after them
    std::function<void(const QString &line)> OnBeforeAdd;
    std::function<void(const QString &line)> OnAfterAdd;

    // Appends one line and writes the file at once (UTF-8, one "\n" per line).
    // Throws std::runtime_error when the file cannot be written.
    void Add(const QString &line);

    // The seven-line block of an error: an empty line, 50 "=", the application's
    // title with the time "(yyyy-mm-dd_hh-nn)", 50 "=", "Исключение: ", the message,
    // 50 "=". Each line goes through Add.
    void AddExceptionBlock(const QString &message);
    // The same block for an error said to the user: `cause` in the program's words
    // after "Исключение: ", then the exception's own text (the engine's, often in
    // English) as the detail line "Подробности: ...", left out when the cause holds it.
    void AddExceptionBlock(const QString &cause, const QString &detail);
    // A block of the same frame for what is no error but worth finding later (a file
    // written that nothing could open, a backup refused with its cause): "Сообщение: " in
    // place of "Исключение: ", the message a line of the log per line.
    void AddNoteBlock(const QString &message);

    // Full path of the file: the program folder and FileName.
    QString FilePath() const;
    // The lines added during this run.
    const QStringList &Lines() const { return m_lines; }

private:
    QStringList m_lines;
    bool m_started = false;
};

// The program's error log (the log of the connection data module); its file name is
// the program key + ".err".
TZRLog &MainLog();

// The text of an exception as the program shows and logs it.
QString ExceptionMessage(const std::exception &e);
