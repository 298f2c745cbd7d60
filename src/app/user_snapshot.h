#pragma once
// "rupa.dat" in a user's folder parks that user's settings of section "Data"
// while another user is active: key line, value line, pair after pair.
#include <QString>

namespace rupa {

// Writes the current user's snapshot; creates the user folder when missing.
// Returns false (after "ユーザーフォルダが切れません。") when it cannot.
bool SaveUserSnapshot();
// Stores every pair of the snapshot file into section "Data"; false when it cannot be read.
bool RestoreUserSnapshot(const QString& snapshotPath);

inline const QString kSnapshotFileName = QStringLiteral("rupa.dat");

} // namespace rupa
