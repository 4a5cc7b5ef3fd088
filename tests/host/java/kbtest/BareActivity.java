package kbtest;

import java.util.ArrayList;
import java.util.List;

/** A host class with none of the game's methods, only look-alikes of the wrong signature. */
public class BareActivity {
    public static final List<String> calls = new ArrayList<>();

    public static int isConnected() { calls.add("isConnected"); return 1; }
    public static void showMoreApps(int link) { calls.add("showMoreApps"); }
    public static void loadApp(String a) { calls.add("loadApp"); }
}
