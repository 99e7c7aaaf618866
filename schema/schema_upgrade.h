#pragma once

#include "core/data/database.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

// Account sets made by older builds are brought up to date when they are opened, one upgrade
// step after the other. The set keeps its schema version in 账套版本: the version of the last
// step it has (0: made before versions were kept); a new set is made at the newest version.
struct SchemaUpgradeStep {
    int version = 0; // what the set is at once the step has run; steps count up from 1
    QString what;    // what the operator is told while it runs, in Chinese
    bool setUsableWithout = false;       // whether the program works (slower) on a set lacking it
    std::function<void(Database &)> run; // inside the step's transaction
};
using SchemaUpgradeSteps = std::vector<SchemaUpgradeStep>;

// The program's steps, oldest first.
const SchemaUpgradeSteps &AccountSetUpgradeSteps();
int NewestAccountSetVersion();

// The version an account set is at: 0 when it keeps none yet.
int AccountSetVersion(Database &db);
// Writes the version (in the caller's transaction), making 账套版本 where the set lacks it.
void SetAccountSetVersion(Database &db, int version);

// A step failed: its transaction rolled back, so the set is as the steps before left it.
class SchemaUpgradeError : public std::runtime_error {
public:
    SchemaUpgradeError(const SchemaUpgradeStep &step, int versionBefore, bool setUsable,
                       const QString &engineText);
    const SchemaUpgradeStep &step() const { return m_step; }
    int versionBefore() const { return m_versionBefore; }
    // Whether the program works on the set as it is: every step it lacks is one it can do
    // without.
    bool setUsable() const { return m_setUsable; }
    QString engineText() const { return m_engineText; }

private:
    SchemaUpgradeStep m_step;
    int m_versionBefore;
    bool m_setUsable;
    QString m_engineText;
};

// Runs every step the set lacks, each in one transaction with its version bump. Clients of one
// PostgreSQL set may open it at once: each step takes a lock and reads the version again
// inside its transaction, so one client runs it and the others wait and then find it done.
// `starting` hears each step before it runs. Returns how many steps this call ran; throws
// SchemaUpgradeError when one fails (no later step runs).
int UpgradeAccountSet(Database &db, const SchemaUpgradeSteps &steps = AccountSetUpgradeSteps(),
                      const std::function<void(const SchemaUpgradeStep &)> &starting = {});
// Whether `steps` holds one the set lacks (one read, no lock).
bool AccountSetUpgradePending(Database &db,
                              const SchemaUpgradeSteps &steps = AccountSetUpgradeSteps());
