#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace flintvale {

// A tool's command line as a program and a vector of arguments, which is how it is handed to
// the operating system: no shell ever parses it, so no file name can change what runs.
// Paths are remembered as such, so the line can also be shown in its classic quoted form.
class CommandLine {
public:
    explicit CommandLine(QString program);

    // An argument that is a path: quoted when the line is rendered as text.
    CommandLine& path(const QString& value);
    // A bare word such as a switch.
    CommandLine& word(const QString& value);

    const QString& program() const { return m_program; }
    QStringList arguments() const;

    // "program" "path" word "path" ... as the line reads in messages and logs.
    QString toString() const;

    friend bool operator==(const CommandLine&, const CommandLine&) = default;

private:
    struct Argument {
        QString text;
        bool quoted;
        friend bool operator==(const Argument&, const Argument&) = default;
    };
    QString m_program;
    QVector<Argument> m_arguments;
};

} // namespace flintvale
