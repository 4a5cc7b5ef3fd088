package kbtest;

/** Test-only entries into the game side (libkettlebrook_hosttest.so). */
final class HostTestNative {
    private HostTestNative() {}

    /** Start values, empty recorder, queue and settings; counts end-game requests. */
    static native void reset();
    /** Runs an AdmobHelper operation by name with the given argument bytes. */
    static native void call(String operation, byte[][] args);
    static native boolean isInternetConnected();
    /** Routes calls to another host class path; null goes back to the activity found at load. */
    static native void useHostClass(String classPath);
    /** Makes outgoing calls in a row (showMoreApps, isConnected, loadApp each time). */
    static native void manyCalls(int rounds, boolean onNewThread);
    /** showAd on a thread the JVM has never seen. */
    static native void showAdFromNewThread(int times);

    static native boolean isAvail();
    static native boolean isBannerShow();
    static native void drainMainQueue();
    static native boolean settingBool(String key);
    static native int endGameCount();
    /** Recorded events of one kind, as JSON objects. */
    static native String[] events(String kind);
}
