/*
 * Reads and writes string settings through the platform settings area, opening it afresh for every
 * call with the store's root. get and save use the program's fixed application and section.
 * getBool reads through SettingToBool and rethrows its failure naming the key and the file's
 * place. Booleans are stored as the words True and False.
 */
#include "SettingsStore.h"

#include "platform/SettingsArea.h"

#include <QSettings>

namespace flintvale {

// An empty root leaves the platform's default place; a folder puts the INI file there.
SettingsStore::SettingsStore(QString root)
    : m_root(std::move(root)) {}

QString SettingsStore::GetSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& defaultValue) const {
    const auto settings = platform::OpenSettingsArea(application, m_root);
    // A store that cannot be read gives the default rather than failing.
    if (settings->status() != QSettings::NoError)
        return defaultValue;
    // No endGroup is needed: the settings object is dropped on return.
    settings->beginGroup(section);
    const QVariant value = settings->value(key);
    // A missing key gives the default; a stored empty value is returned as it is.
    return value.isValid() ? value.toString() : defaultValue;
}

QString SettingsStore::GetSetting(const QString& application, const QString& section,
                                  const QString& key, int defaultValue) const {
    // The number goes in as text, so a default of 5 comes back as "5".
    return GetSetting(application, section, key, QString::number(defaultValue));
}

void SettingsStore::SaveSetting(const QString& application, const QString& section,
                                const QString& key, const QString& value) {
    const auto settings = platform::OpenSettingsArea(application, m_root);
    settings->beginGroup(section);
    settings->setValue(key, value);
    settings->endGroup();
    // sync writes now, so status tells whether this save succeeded; a failure names the key and
    // the file.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw SettingsError("The setting \"" + key.toStdString() + "\" could not be saved to " +
                            settings->fileName().toStdString());
}

QString SettingsStore::get(const QString& key, const QString& defaultValue) const {
    return GetSetting(SettingsApplication, SettingsSection, key, defaultValue);
}

QString SettingsStore::get(const QString& key, int defaultValue) const {
    return GetSetting(SettingsApplication, SettingsSection, key, defaultValue);
}

void SettingsStore::save(const QString& key, const QString& value) {
    SaveSetting(SettingsApplication, SettingsSection, key, value);
}

bool SettingsStore::getBool(const QString& key, bool defaultValue) const {
    // The default is passed as 1 or 0, which SettingToBool reads back as true or false.
    const QString text = get(key, defaultValue ? 1 : 0);
    try {
        return SettingToBool(text);
    } catch (const SettingsError&) {
        throw SettingsError(
            QStringLiteral(
                "The setting \"%1\" in %2 holds \"%3\", which is neither True nor False.")
                .arg(key, placeOf(SettingsApplication), text)
                .toStdString());
    }
}

QString SettingsStore::placeOf(const QString& application) const {
    // Opens the area only to name its file or registry path in the message.
    return platform::OpenSettingsArea(application, m_root)->fileName();
}

bool SettingToBool(const QString& text) {
    // Case and surrounding spaces are ignored: " true " and "TRUE" both give true.
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    // Other text must parse as a number; nonzero is true, so "-1" and "0.5" give true and "0"
    // false.
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber)
        throw SettingsError("Type mismatch: \"" + text.toStdString() +
                            "\" is neither True, False nor a number");
    return number != 0.0;
}

QString BoolToSetting(bool value) {
    // Writes the words that SettingToBool tests first.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace flintvale
