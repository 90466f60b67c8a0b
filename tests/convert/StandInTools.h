#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace flintvale::test {

// An application folder holding shell scripts in place of pdf2swf and pdftk. Each run appends
// the program path it was started as and its arguments, one per line, to a record; what the tools
// then do is chosen per test.
class StandInTools {
public:
    struct Behaviour {
        bool writes = true;
        int exitCode = 0;
        // Inputs whose path contains this fail with an error line and exit code 1.
        QString failingInput;
        // Seconds to wait before doing anything else.
        QString sleep;
    };

    StandInTools();

    QString folder() const { return m_folder.path(); }
    void pdf2swf(const Behaviour& behaviour);
    void pdftk(const Behaviour& behaviour);
    // The tool (pdf2swf or pdftk) becomes the fixture tool with these arguments once it has
    // recorded its run; "{output}" stands for its output path. With an input part given, only
    // runs whose first input contains it do; the others write their output and exit with 0.
    void becomeFixture(const QString& name, const QStringList& arguments,
                       const QString& inputPart = {});
    // Makes pdftk the real one of the system.
    void realPdftk();

    // One entry per tool run: the program path followed by the arguments.
    QVector<QStringList> runs() const;

private:
    // outputArgument: the shell expression naming the output file.
    void write(const QString& name, const Behaviour& behaviour, const QString& outputArgument,
               const QStringList& fixture = {}, const QString& fixtureInputPart = {});
    static QString outputArgumentOf(const QString& name);

    QTemporaryDir m_folder;
    QString m_record;
};

} // namespace flintvale::test
