#!/usr/bin/python3
"""Stand-ins for the desktop's tray watcher and notification service on a
private session bus, and a client that looks at and works the program's tray
item the way a panel does.

  desktop_services.py serve LOG   owns org.kde.StatusNotifierWatcher and
                                  org.freedesktop.Notifications; writes one
                                  line per item registered ("item NAME") and
                                  per notification ("notify BODY"), "ready"
                                  once both names are owned
  desktop_services.py tooltip     the item's tooltip title
  desktop_services.py tooltips    every item's tooltip title, one a line, sorted
  desktop_services.py icon        a digest of the item's pictures
  desktop_services.py menu        the item's menu labels, one a line
  desktop_services.py click LABEL clicks the menu item LABEL
  desktop_services.py activate    clicks the item itself
"""
import hashlib
import sys

from gi.repository import Gio, GLib

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""

NOTIFY_XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>"""

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"


def serve(log_path):
    log = open(log_path, "a", buffering=1)
    items = []
    counter = [0]
    owned = set()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def watcher_call(conn, sender, path, iface, method, params, inv):
        if method == "RegisterStatusNotifierItem":
            name = params.unpack()[0]
            # An item may give its object path only: then its bus name is the sender's.
            service = sender + name if name.startswith("/") else name
            items.append(service)
            log.write("item %s\n" % service)
            conn.emit_signal(None, "/StatusNotifierWatcher", WATCHER,
                             "StatusNotifierItemRegistered", GLib.Variant("(s)", (service,)))
        inv.return_value(None)

    def watcher_prop(conn, sender, path, iface, prop):
        return {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
                "ProtocolVersion": GLib.Variant("i", 0)}[prop]

    def notify_call(conn, sender, path, iface, method, params, inv):
        if method == "Notify":
            args = params.unpack()
            counter[0] += 1
            log.write("notify %s\n" % args[4].replace("\n", " "))
            inv.return_value(GLib.Variant("(u)", (counter[0],)))
        elif method == "GetCapabilities":
            inv.return_value(GLib.Variant("(as)", (["body"],)))
        elif method == "GetServerInformation":
            inv.return_value(GLib.Variant("(ssss)", ("stand-in", "test", "1", "1.2")))
        else:
            inv.return_value(None)

    for xml, path, call, prop in ((WATCHER_XML, "/StatusNotifierWatcher", watcher_call, watcher_prop),
                                  (NOTIFY_XML, "/org/freedesktop/Notifications", notify_call, None)):
        info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
        bus.register_object(path, info, call, prop, None)

    def acquired(conn, name):
        owned.add(name)
        if len(owned) == 2:
            log.write("ready\n")

    for name in (WATCHER, "org.freedesktop.Notifications"):
        Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE, acquired, None)
    GLib.MainLoop().run()


def registered():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, WATCHER,
                                     "/StatusNotifierWatcher", WATCHER, None)
    items = watcher.get_cached_property("RegisteredStatusNotifierItems").unpack()
    if not items:
        sys.exit("no tray item registered")
    return items


def item_proxy(iface, path=None, service=None):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    if service is None:
        service = registered()[-1]
    name, _, item_path = service.partition("/")
    item_path = "/" + item_path if item_path else "/StatusNotifierItem"
    if path is None:
        path = item_path
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, name, path, iface, None)


def prop(name, service=None):
    p = item_proxy(ITEM, service=service)
    v = p.call_sync("org.freedesktop.DBus.Properties.Get", GLib.Variant("(ss)", (ITEM, name)),
                    Gio.DBusCallFlags.NONE, 5000, None)
    return v.unpack()[0]


def menu_items():
    menu_path = prop("Menu")
    m = item_proxy("com.canonical.dbusmenu", menu_path)
    layout = m.call_sync("GetLayout", GLib.Variant("(iias)", (0, -1, [])),
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()[1]
    out = []
    for child in layout[2]:
        cid, props, _ = child
        if props.get("type") == "separator":
            continue
        out.append((cid, props.get("label", ""), props.get("enabled", True)))
    return m, out


def main():
    cmd = sys.argv[1]
    if cmd == "serve":
        serve(sys.argv[2])
    elif cmd == "tooltip":
        print(prop("ToolTip")[2])
    elif cmd == "tooltips":
        tips = []
        for service in registered():
            try:
                tips.append(prop("ToolTip", service)[2])
            except GLib.Error:
                pass  # an item whose program is gone
        print("\n".join(sorted(tips)))
    elif cmd == "icon":
        pixmaps = prop("IconPixmap")
        print(hashlib.sha1(repr(pixmaps).encode()).hexdigest() if pixmaps else "none")
    elif cmd == "menu":
        for _, label, enabled in menu_items()[1]:
            print(label if enabled else label + " (aus)")
    elif cmd == "click":
        m, items = menu_items()
        ids = [cid for cid, label, _ in items if label == sys.argv[2]]
        if not ids:
            sys.exit("no menu item %r" % sys.argv[2])
        m.call_sync("Event", GLib.Variant("(isvu)", (ids[0], "clicked", GLib.Variant("i", 0), 0)),
                    Gio.DBusCallFlags.NONE, 5000, None)
    elif cmd == "activate":
        item_proxy(ITEM).call_sync("Activate", GLib.Variant("(ii)", (0, 0)),
                                   Gio.DBusCallFlags.NONE, 5000, None)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
