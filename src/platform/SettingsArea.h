#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace flintvale::platform {

// The per-user, persistent place where an application's settings live. On Windows it is the
// registry key the classic GetSetting/SaveSetting pair has always used, so existing choices
// carry over; elsewhere an INI file "<application>.ini" in the user's configuration folder.
// A non-empty root puts the file into that folder instead (tests use this).
std::unique_ptr<QSettings> OpenSettingsArea(const QString& application, const QString& root = {});

} // namespace flintvale::platform
