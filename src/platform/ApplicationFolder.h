#pragma once

#include <QString>

namespace flintvale::platform {

// The folder that holds the program's executable, without a trailing separator except at a
// root. Every resource beside the program is found by appending one of the names below.
QString ApplicationFolder();

namespace resource {
#ifdef Q_OS_WIN
inline const QString Pdf2Swf = QStringLiteral("\\pdf2swf.exe");
inline const QString Pdftk = QStringLiteral("\\pdftk.exe");
inline const QString JoinedPdf = QStringLiteral("\\joined.pdf");
inline const QString Samples = QStringLiteral("\\Samples");
inline const QString Skin = QStringLiteral("\\x\\o.cjs");
inline const QString HandCursor = QStringLiteral("\\HAND-M.CUR");
inline const QString DragCursor = QStringLiteral("\\drag.ico");
#else
inline const QString Pdf2Swf = QStringLiteral("/pdf2swf");
inline const QString Pdftk = QStringLiteral("/pdftk");
inline const QString JoinedPdf = QStringLiteral("/joined.pdf");
inline const QString Samples = QStringLiteral("/Samples");
inline const QString Skin = QStringLiteral("/x/o.cjs");
inline const QString HandCursor = QStringLiteral("/HAND-M.CUR");
inline const QString DragCursor = QStringLiteral("/drag.ico");
#endif
} // namespace resource

} // namespace flintvale::platform
