/*
 * Forwards ad, link, sharing and connection calls to the host bridge by method name, keeping no
 * state or cached answer of its own.
 */
#include "shell/AdmobHelper.h"

#include "engine/platform/HostBridge.h"

using engine::HostBridge;

void AdmobHelper::showAd() {
    HostBridge::get().callVoid("showAd");
}

void AdmobHelper::hideAd() {
    HostBridge::get().callVoid("hideAd");
}

bool AdmobHelper::isInternetConnected() {
    return HostBridge::get().callBool("isConnected");
}

void AdmobHelper::showMoreApps(const std::string& link) {
    HostBridge::get().callVoidString("showMoreApps", link);
}

void AdmobHelper::loadAdmob() {
    HostBridge::get().callVoid("loadAdmob");
}

// The host's name has a small b, unlike this method's; the lookup goes by the string, so its
// spelling must stay.
void AdmobHelper::loadChartBoost() {
    HostBridge::get().callVoid("loadChartboost");
}

void AdmobHelper::isAvailAd() {
    HostBridge::get().callVoid("isAvailAd");
}

void AdmobHelper::setValueForCheckScreen(const std::string& text) {
    HostBridge::get().callVoidString("setValueForCheckScreen", text);
}

// All six parameters have the same type, so a swapped pair would still compile; keep the order of
// adConfigurationStrings.
void AdmobHelper::loadApp(const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d, const std::string& e, const std::string& f) {
    HostBridge::get().callVoidStrings("loadApp", {a, b, c, d, e, f});
}

void AdmobHelper::ShareImageJNI() {
    HostBridge::get().callVoid("ShareImageJNI");
}

void AdmobHelper::SaveImageAndroidJNI() {
    HostBridge::get().callVoid("SaveImageAndroidJNI");
}
