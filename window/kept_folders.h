#pragma once

#include <QStandardPaths>
#include <QString>

// Where a file of a kind the user keeps ("pictures", "videos") is first offered: the folder
// one of that kind was last saved in, else the desktop's own folder for it, else the home
// folder; never the folder the program happened to be started from.
QString StartFolder(const QString& kind, QStandardPaths::StandardLocation location);
void RememberFolder(const QString& kind, const QString& saved_file);
// `name` as the file a user means: a bare name in the start folder, and a name without a
// suffix completed with `suffix`.
QString CompletedPath(const QString& name, const QString& folder, const QString& suffix);
