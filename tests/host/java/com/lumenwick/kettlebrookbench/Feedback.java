package com.lumenwick.kettlebrookbench;

/** The host's feedback class: its one native method ends the game. */
public class Feedback {
    public static native void endGame();
}
