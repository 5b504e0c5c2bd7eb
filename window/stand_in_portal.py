#!/usr/bin/env python3
"""A stand-in for the desktop portal's wallpaper interface, on the session bus, for tests:
it writes the picture it is handed to the file named on its command line."""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.portal.Wallpaper"


class Portal(dbus.service.Object):
    @dbus.service.method(INTERFACE, in_signature="sha{sv}", out_signature="o")
    def SetWallpaperFile(self, parent_window, fd, options):
        with os.fdopen(fd.take(), "rb") as picture, open(sys.argv[1], "wb") as kept:
            kept.write(picture.read())
        with open(sys.argv[1] + ".options", "w") as told:
            told.write(" ".join(f"{key}={value}" for key, value in sorted(options.items())))
        return dbus.ObjectPath("/org/freedesktop/portal/desktop/request/1_1/tavelune")


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
Portal(bus, "/org/freedesktop/portal/desktop")
GLib.MainLoop().run()
