#pragma once

#include "platform/gui/MenuItem.h"

class WindowMenuItem;

// The program's one menu bar: File, Edit, Window and Help. Every window
// with a menu bar shows it (through App's menu dispatcher); its item names
// are the keys under which handlers are registered and items are found.
class Menu : public platform::MenuItem {
    Q_OBJECT
public:
    // The one menu bar, built on the first call.
    static Menu *instance();
    // Forgets the bar (end of the program, tests); the next call of
    // instance() builds a new one.
    static void release();

    // The items that the application reaches by name, found anywhere in
    // the bar.
    static platform::MenuItem *MENUAppleAboutThisApplication();
    static platform::MenuItem *MENUEditPreferences();
    static platform::MenuItem *MENUFileChiudiProgramma();
    static platform::MenuItem *MENUHelp();
    static platform::MenuItem *MenuFileCheckUpdates();
    static platform::MenuItem *EditPaste();
    static platform::MenuItem *EditSelectAll();
    static platform::MenuItem *MenuFileClose();

    WindowMenuItem *windowMenu() const;

private:
    Menu();
    void Untitled0();  // File
    void Untitled2();  // Edit
    void Untitled3();  // Window
    void Untitled5();  // Help
    // Appends an item to the named menu of the bar.
    platform::MenuItem *add(const QString &menuName, const QString &name, const QString &text,
                            const QString &shortcut, bool autoEnable,
                            platform::MenuItem::Kind kind = platform::MenuItem::Kind::Plain);
};
