/*
 * Supplies the clock, the network probe, the computer's identifier, the database connection and
 * the upgrade that the login uses outside tests, and reads the login's settings. The functions
 * capture nothing, so the environment can be copied and kept freely.
 */
#include "common/login/login_environment.h"

#include "common/routines/program_settings.h"
#include "common/ui/wait_message.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSysInfo>

LoginEnvironment LoginEnvironment::system()
{
    LoginEnvironment env;
    env.now = [] { return QDateTime::currentDateTime(); };
    env.probe = [](const QString &url, int timeoutMs) {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(url)};
        // When the time runs out the reply is aborted, which also emits finished; the loop below
        // therefore ends and the probe answers false.
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Clicks and keys are held back while waiting, so the login cannot be operated in the
        // middle of the probe.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        const bool answered = reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        return answered;
    };
    env.machineId = [] {
        const QByteArray id = QSysInfo::machineUniqueId();
        // Some systems have no unique id; the host name stands in for it.
        return id.isEmpty() ? QSysInfo::machineHostName() : QString::fromLatin1(id);
    };
    env.connect = [](const ConnectionSpec &target) { return Database::open(target); };
    env.upgradeAccountSet = [](const DatabasePtr &set) {
        // An account set that is up to date costs no second connection and shows no wait message.
        if (!AccountSetUpgradePending(*set))
            return 0;
        // A step of a large set takes minutes: it runs on a connection of the worker's own
        // while the operator reads what is being done.
        const QString wait = QStringLiteral("正在升级账套，请稍候……");
        int ran = 0;
        RunWithWaitMessage(wait, [&](const WaitMessageTell &tell) {
            // Opened inside the worker because a Qt SQL connection may only be used in the thread
            // that created it.
            const DatabasePtr own = Database::open(set->target());
            ran = UpgradeAccountSet(*own, AccountSetUpgradeSteps(),
                                    [&](const SchemaUpgradeStep &step) {
                                        tell(wait + QStringLiteral("\n") + step.what +
                                             QStringLiteral("：账套大时需要几分钟。"));
                                    });
        });
        return ran;
    };
    return env;
}

LoginSettings LoginSettings::read(const Installation &installation)
{
    const ProgramSettings program = ProgramSettings::read(installation);
    LoginSettings s;
    s.legacyDigestPrefix = program.legacyDigestPrefix;
    s.remoteCatalogUser = program.remoteCatalogUser;
    s.remoteCatalogPassword = program.remoteCatalogPassword;
    QSettings ini(installation.programSettingsFile(), QSettings::IniFormat);
    s.fallbackRemoteHost = ini.value(QStringLiteral("RemoteCatalog/FallbackHost")).toString();
    // A missing key keeps the member's default of 5000 ms.
    s.probeTimeoutMs =
        ini.value(QStringLiteral("RemoteCatalog/ProbeTimeoutMs"), s.probeTimeoutMs).toInt();
    s.sharedTemplatesFolder = ini.value(QStringLiteral("Reports/SharedTemplatesFolder")).toString();
    return s;
}
