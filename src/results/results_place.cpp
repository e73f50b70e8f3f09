#include "results/results_place.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include "results/results_log.h"

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace vexar {
namespace {

const QString kLogOption = QStringLiteral("--log");
const QString kSettingsFile = QStringLiteral("vexar/vexar.conf");

// The [results] group of one settings file.
struct ResultsSettings {
    QString folder;
    QString machine;
    bool fixed = false;
};

ResultsSettings readResultsSettings(const QString& file) {
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("results"));
    ResultsSettings read;
    read.folder = settings.value(QStringLiteral("folder")).toString().trimmed();
    read.machine = settings.value(QStringLiteral("machine")).toString().trimmed();
    read.fixed = settings.value(QStringLiteral("fixed"), false).toBool();
    return read;
}

std::optional<QString> logFromArguments(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == kLogOption && i + 1 < arguments.size()) {
            return QFileInfo(arguments[i + 1]).absoluteFilePath();
        }
        if (argument.startsWith(kLogOption + u'=')) {
            return QFileInfo(argument.mid(kLogOption.size() + 1)).absoluteFilePath();
        }
    }
    return std::nullopt;
}

// The settings that hold: the first system-wide file that names a folder over the later ones, and the
// user's file over them, key by key, unless that system-wide file is marked fixed.
ResultsSettings settingsInForce() {
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    ResultsSettings user;
    ResultsSettings system;
    for (qsizetype i = 0; i < locations.size(); ++i) {
        const QString file = QDir(locations[i]).filePath(kSettingsFile);
        if (!QFileInfo::exists(file)) {
            continue;
        }
        const ResultsSettings read = readResultsSettings(file);
        if (i == 0) {
            user = read;
        } else if (system.folder.isEmpty() && !read.folder.isEmpty()) {
            system = read;
        }
    }
    if (!system.fixed) {
        system.folder = user.folder.isEmpty() ? system.folder : user.folder;
        system.machine = user.machine.isEmpty() ? system.machine : user.machine;
    }
    return system;
}

// The folder a settings file names, taken from the home folder when it is relative.
std::optional<QString> folderOf(const ResultsSettings& settings) {
    if (settings.folder.isEmpty()) {
        return std::nullopt;
    }
    return QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(settings.folder));
}

// Characters that SMB and NTFS refuse in a file name, and the controls.
bool refusedInName(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"\\/:*?\"<>|").contains(c);
}

QString fileNamePart(const QString& text, const QString& fallback) {
    QString part = text.trimmed();
    for (QChar& c : part) {
        if (refusedInName(c)) {
            c = u'_';
        }
    }
    // A name may not start with a dot (hidden) nor end with one or with a space (Windows drops them).
    if (part.startsWith(u'.')) {
        part[0] = u'_';
    }
    if (part.endsWith(u'.')) {
        part.back() = u'_';
    }
    return part.isEmpty() ? fallback : part;
}

}  // namespace

LogPlace logPlace(const QStringList& arguments) {
    if (const std::optional<QString> log = logFromArguments(arguments)) {
        return {*log, false};
    }
    const ResultsSettings settings = settingsInForce();
    const std::optional<QString> folder = folderOf(settings);
    if (!folder) {
        return {defaultLogPath(), false};
    }
    const QString machine = settings.machine.isEmpty() ? machineName() : settings.machine;
    return {QDir(*folder).filePath(resultsFileName(machine, userName())), true};
}

std::optional<QString> resultsFolderInForce() {
    return folderOf(settingsInForce());
}

QString resultsFileName(const QString& machine, const QString& user) {
    return fileNamePart(machine, QStringLiteral("computer")) + u'-' +
           fileNamePart(user, QStringLiteral("user")) + QStringLiteral(".txt");
}

QString machineName() {
    return QSysInfo::machineHostName().section(u'.', 0, 0).toLower();
}

QString userName() {
#ifndef Q_OS_WIN
    if (const passwd* account = ::getpwuid(::geteuid()); account && account->pw_name) {
        return QString::fromLocal8Bit(account->pw_name);
    }
    return qEnvironmentVariable("USER");
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

}  // namespace vexar
