#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vexar {

// Where a run's record goes. A school sets a results folder once for every machine in a settings
// file, "vexar/vexar.conf" in the desktop's configuration folders:
//
//   [results]
//   folder=/srv/vexar/results   the class's results folder, usually on the school's file server
//   fixed=true                  (system-wide file only) the pupil's own file cannot change [results]
//   machine=ws12                the computer's name in the file names; its host name by default
//
// The user's own file ($XDG_CONFIG_HOME) is read over the system-wide ones ($XDG_CONFIG_DIRS, the
// first that names a folder), unless a system-wide file marks its folder fixed; "--log FILE" on the
// command line wins over both. Without any of them the record goes to the user's own log.
struct LogPlace {
    QString path;                  // the log file
    bool inResultsFolder = false;  // a file of the class's results folder, private to pupil and teacher
};

LogPlace logPlace(const QStringList& arguments);

// The class's results folder of the settings in force (a relative one taken from the home folder),
// whatever the command line says; null when no settings name one.
std::optional<QString> resultsFolderInForce();

// The log's file in a results folder for one computer and one user account, e.g. "ws12-ivanov.txt":
// no two computers ever append to one file, as appends from two clients of a file server are not
// atomic. Characters that a Windows file server refuses in a name become "_".
QString resultsFileName(const QString& machine, const QString& user);

// The computer's name as files in a results folder carry it: the host name before its domain, in
// small letters, as host names are the same whatever their case.
QString machineName();
// The user account's login name.
QString userName();

}  // namespace vexar
