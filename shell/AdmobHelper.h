#pragma once
// The game's calls to the host activity: each looks the host's static method up afresh and
// does nothing when it is missing (a query then answers false).
#include <string>

class AdmobHelper {
  public:
    AdmobHelper() = delete;

    static void showAd();                              // "showAd" ()V
    static void hideAd();                              // "hideAd" ()V
    static bool isInternetConnected();                 // "isConnected" ()Z
    static void showMoreApps(const std::string& link); // "showMoreApps" (String)V
    static void loadAdmob();                           // "loadAdmob" ()V
    static void loadChartBoost();                      // "loadChartboost" ()V
    static void isAvailAd(); // "isAvailAd" ()V; the host answers via AvailAd/NotAvailAd
    static void setValueForCheckScreen(const std::string& text); // "setValueForCheckScreen" (String)V
    // "loadApp" with the six ad configuration strings, in order.
    static void loadApp(const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d, const std::string& e, const std::string& f);
    static void ShareImageJNI();       // "ShareImageJNI" ()V
    static void SaveImageAndroidJNI(); // "SaveImageAndroidJNI" ()V
};
