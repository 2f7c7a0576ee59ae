/*
 * Answers whether the machine is online: Qt's network-information backend decides when it loads
 * and knows the reachability; otherwise a scan of the interfaces decides.
 */
#include "platform/win/network.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace nelbo {
namespace {

bool someInterfaceUp()
{
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // Loopback interfaces, and those down or not running, cannot reach outside.
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (!entry.ip().isLoopback() && !entry.ip().isLinkLocal())
                return true;
    }
    return false;
}

} // namespace

bool IsOnline()
{
    // A reachability backend is loaded only when none is loaded yet; Unknown reachability falls
    // through to the interface scan.
    if (QNetworkInformation::instance()
        || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        const auto reach = QNetworkInformation::instance()->reachability();
        if (reach != QNetworkInformation::Reachability::Unknown)
            return reach == QNetworkInformation::Reachability::Online;
    }
    return someInterfaceUp();
}

} // namespace nelbo
