package kbtest;

import java.lang.reflect.Method;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

import com.lumenwick.kettlebrookbench.Feedback;

/**
 * Loads libkettlebrook.so into a real JVM and checks both directions of the host bridge.
 * Prints "FAIL: ..." for each failed check and exits non-zero.
 */
public final class HostBridgeTest {
    private static int failures = 0;
    private static Class<?> host;

    private HostBridgeTest() {}

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected " + expected + ", got " + actual);
    }

    @SuppressWarnings("unchecked")
    private static List<String> takeCalls() throws Exception {
        return (List<String>) host.getMethod("takeCalls").invoke(null);
    }

    private static void hostNative(String name) throws Exception {
        Method m = host.getMethod(name);
        m.invoke(null);
    }

    private static byte[][] args(byte[]... items) { return items; }

    private static byte[] utf8(String s) { return s.getBytes(StandardCharsets.UTF_8); }

    private static void outgoingCalls() throws Exception {
        String[][] plain = {
            {"showAd", "showAd()"}, {"hideAd", "hideAd()"}, {"loadAdmob", "loadAdmob()"},
            {"loadChartBoost", "loadChartboost()"}, {"isAvailAd", "isAvailAd()"},
            {"ShareImageJNI", "ShareImageJNI()"}, {"SaveImageAndroidJNI", "SaveImageAndroidJNI()"},
            {"isInternetConnected", "isConnected()"},
        };
        for (String[] c : plain) {
            HostTestNative.call(c[0], args());
            checkEquals(List.of(c[1]), takeCalls(), c[0]);
        }

        String link = "https://example.com/store?id=kettlebrook&q=\u00fcber";
        HostTestNative.call("showMoreApps", args(utf8(link)));
        checkEquals(List.of("showMoreApps(" + link + ")"), takeCalls(), "showMoreApps string");
        HostTestNative.call("setValueForCheckScreen", args(utf8("closeApp")));
        checkEquals(List.of("setValueForCheckScreen(closeApp)"), takeCalls(), "setValueForCheckScreen string");

        // Beyond modified UTF-8: a NUL inside, a four-byte sequence, invalid bytes, an empty string.
        byte[][] six = args(utf8("plain"), new byte[] {'a', 0, 'b'}, utf8("\uD83D\uDE00"),
                            new byte[] {'x', (byte) 0xff, 'y'}, new byte[0], utf8("caf\u00e9"));
        HostTestNative.call("loadApp", six);
        checkEquals(List.of("loadApp(plain|a\u0000b|\uD83D\uDE00|x\uFFFDy||caf\u00e9)"), takeCalls(),
                    "loadApp strings");
    }

    private static void connectivity() throws Exception {
        host.getField("connected").setBoolean(null, false);
        check(!HostTestNative.isInternetConnected(), "isConnected false is read as false");
        host.getField("connected").setBoolean(null, true);
        check(HostTestNative.isInternetConnected(), "isConnected true is read as true");
        host.getField("connected").setBoolean(null, false);
        takeCalls();
    }

    private static void hostExceptionIsCleared() throws Exception {
        host.getField("throwNext").setBoolean(null, true);
        try {
            HostTestNative.call("showAd", args());
            HostTestNative.call("hideAd", args());
        } catch (Throwable t) {
            check(false, "a host exception leaked back into Java: " + t);
        }
        checkEquals(List.of("showAd()", "hideAd()"), takeCalls(), "calls around a throwing host method");
        host.getField("throwNext").setBoolean(null, true);
        host.getField("connected").setBoolean(null, true);
        check(!HostTestNative.isInternetConnected(), "a throwing isConnected reads false");
        host.getField("connected").setBoolean(null, false);
        takeCalls();
    }

    private static void attachesNewThreads() throws Exception {
        HostTestNative.showAdFromNewThread(3);
        checkEquals(Collections.nCopies(3, "showAd()"), takeCalls(), "calls from a thread the JVM never saw");
    }

    private static void missingHost(String classPath) throws Exception {
        HostTestNative.useHostClass(classPath);
        try {
            for (String op : new String[] {"showAd", "hideAd", "loadAdmob", "loadChartBoost", "isAvailAd",
                                           "ShareImageJNI", "SaveImageAndroidJNI"})
                HostTestNative.call(op, args());
            HostTestNative.call("showMoreApps", args(utf8("https://example.com/")));
            HostTestNative.call("loadApp", args(utf8("1"), utf8("2"), utf8("3"), utf8("4"), utf8("5"), utf8("6")));
            check(!HostTestNative.isInternetConnected(), classPath + ": missing isConnected reads false");
        } catch (Throwable t) {
            check(false, classPath + ": a missing host method threw into Java: " + t);
        }
        checkEquals(List.of(), BareActivity.calls, classPath + ": methods of another signature were called");
        checkEquals(List.of(), takeCalls(), classPath + ": the activity was called");
        HostTestNative.useHostClass(null);
        HostTestNative.call("showAd", args());
        checkEquals(List.of("showAd()"), takeCalls(), "calls reach the activity again");
    }

    private static List<String> nativeEvents() {
        List<String> names = new ArrayList<>();
        for (String e : HostTestNative.events("native"))
            names.add(e.replaceAll(".*\"method\":\"([^\"]*)\".*", "$1"));
        return names;
    }

    private static void nativeMethods() throws Exception {
        HostTestNative.reset();
        hostNative("AvailAd");
        hostNative("NotAvailAd");
        check(!HostTestNative.isAvail(), "AvailAd then NotAvailAd leaves isAvail false");
        hostNative("AvailAd");
        check(HostTestNative.isAvail(), "NotAvailAd then AvailAd leaves isAvail true");
        hostNative("ShowBannerAd");
        check(!HostTestNative.isBannerShow(), "ShowBannerAd sets IsBannerShow false");
        hostNative("HideBannerAd");
        check(HostTestNative.isBannerShow(), "HideBannerAd sets IsBannerShow true");

        hostNative("myCppFunction");
        hostNative("myCppFunction");
        check(!HostTestNative.settingBool("V4VC_VideoAdd"), "settings are written on the main thread, not the host's");
        HostTestNative.drainMainQueue();
        check(HostTestNative.settingBool("V4VC_PlayVideo1"), "myCppFunction sets V4VC_PlayVideo1");
        check(HostTestNative.settingBool("V4VC_VideoAdd"), "myCppFunction sets V4VC_VideoAdd");
        checkEquals(4, HostTestNative.events("setting").length, "two settings writes per myCppFunction");

        hostNative("myInternetMessage");
        checkEquals(0, HostTestNative.events("message_box").length, "message box before the main thread runs");
        HostTestNative.drainMainQueue();
        String[] boxes = HostTestNative.events("message_box");
        checkEquals(1, boxes.length, "one message box");
        check(boxes.length == 1 && boxes[0].contains("\"title\":\"No Ad to show\"") && boxes[0].contains("\"text\":\"\""),
              "message box title and text: " + Arrays.toString(boxes));

        takeCalls();
        hostNative("initGameViaNative");
        List<String> ads = new ArrayList<>();
        for (int i = 1; i <= 6; i++)
            ads.add(System.getProperty("kb.ad." + i));
        checkEquals(List.of("loadApp(" + String.join("|", ads) + ")"), takeCalls(),
                    "initGameViaNative hands the six ad strings to loadApp");

        Feedback.endGame();
        checkEquals(0, HostTestNative.endGameCount(), "endGame waits for the main thread");
        HostTestNative.drainMainQueue();
        checkEquals(1, HostTestNative.endGameCount(), "endGame ends the game once");

        checkEquals(List.of("AvailAd", "NotAvailAd", "AvailAd", "ShowBannerAd", "HideBannerAd", "myCppFunction",
                            "myCppFunction", "myInternetMessage", "initGameViaNative", "endGame"),
                    nativeEvents(), "native calls recorded in order");
    }

    private static void manyCalls(boolean onNewThread) throws Exception {
        final int rounds = 10000;
        HostTestNative.manyCalls(rounds, onNewThread);
        List<String> calls = takeCalls();
        checkEquals(3 * rounds, calls.size(), "calls made in a row (new thread: " + onNewThread + ")");
        String link = "showMoreApps(https://example.com/store?n=\u00fc)";
        String load = "loadApp(a|b|c|d|e|\uD83D\uDE00)";
        check(calls.size() == 3 * rounds && calls.get(3 * rounds - 3).equals(link)
                  && calls.get(3 * rounds - 1).equals(load),
              "the last calls still carry their strings");
    }

    public static void main(String[] argv) throws Exception {
        // The test library first: it brings libkettlebrook.so in without starting it and listens
        // to the recorder before the start entry runs.
        System.loadLibrary("kettlebrook_hosttest");
        System.loadLibrary("kettlebrook");
        host = Class.forName(System.getProperty("kb.activity"));

        int starts = 0;
        for (String e : HostTestNative.events("log"))
            if (e.contains("\"tag\":\"main\"") && e.contains("\"text\":\"kettlebrook_native_start\"")) starts++;
        checkEquals(1, starts, "the native start entry runs once and logs its name under the tag main");

        HostTestNative.reset();
        outgoingCalls();
        connectivity();
        hostExceptionIsCleared();
        attachesNewThreads();
        missingHost("kbtest/BareActivity");
        missingHost("kbtest/NoSuchActivity");
        nativeMethods();
        manyCalls(false);
        manyCalls(true);

        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("host bridge: every check passed");
    }
}
