/*
 * Builds a tool call as a program plus ordered arguments, each marked as a path or a bare word.
 * arguments() gives back the raw texts for running. toString() renders a display line where the
 * program and every path are wrapped in double quotes.
 */
#include "CommandLine.h"

namespace flintvale {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

CommandLine::CommandLine(QString program)
    : m_program(std::move(program)) {}

CommandLine& CommandLine::path(const QString& value) {
    m_arguments.append({value, true});
    return *this;
}

CommandLine& CommandLine::word(const QString& value) {
    m_arguments.append({value, false});
    return *this;
}

QStringList CommandLine::arguments() const {
    QStringList result;
    result.reserve(m_arguments.size());
    for (const auto& argument : m_arguments)
        result.append(argument.text);
    return result;
}

QString CommandLine::toString() const {
    QString text = quoted(m_program);
    for (const auto& argument : m_arguments)
        text += QLatin1Char(' ') + (argument.quoted ? quoted(argument.text) : argument.text);
    return text;
}

} // namespace flintvale
