#pragma once

#include <QString>
#include <stdexcept>

namespace flintvale {

inline const QString SettingsApplication = QStringLiteral("Kelvaro");
inline const QString SettingsSection = QStringLiteral("Flintvale");

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's choices, kept per user and between runs as text values addressed by application,
// section and key. Every value is read afresh, so two running copies share them (the last
// write wins), and every write is on disk before SaveSetting returns.
class SettingsStore {
public:
    // An empty root means the user's own settings area; tests pass a folder of their own.
    explicit SettingsStore(QString root = {});

    // The stored text, or the default as text when the key was never written or the store
    // cannot be read.
    QString GetSetting(const QString& application, const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    QString GetSetting(const QString& application, const QString& section, const QString& key,
                       int defaultValue) const;
    // Throws SettingsError when the value could not be written.
    void SaveSetting(const QString& application, const QString& section, const QString& key,
                     const QString& value);

    // The same, under this program's application and section.
    QString get(const QString& key, const QString& defaultValue = {}) const;
    QString get(const QString& key, int defaultValue) const;
    void save(const QString& key, const QString& value);

    // A truth value under this program's section. Throws SettingsError naming the key, the
    // stored text and the place of the settings when the text is not a truth value.
    bool getBool(const QString& key, bool defaultValue) const;

    // Where the settings of an application are kept: a file, or a registry key on Windows.
    QString placeOf(const QString& application) const;

private:
    QString m_root;
};

// "True"/"False" in any case, or a number (0 is false); anything else throws SettingsError.
bool SettingToBool(const QString& text);
// The text a truth value is stored as.
QString BoolToSetting(bool value);

} // namespace flintvale
