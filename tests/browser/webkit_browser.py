#!/usr/bin/python3
"""A small WebKitGTK browser for WebKitWebDriver: one window a page, its
profile on disk (the folder in $CORVANE_WEBKIT_PROFILE) and the storage
features on, as a browser that keeps a page's files between visits has them.

   webkit_browser.py --automation
"""
import os
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

FEATURES = {'StorageAPI', 'StorageAPIEstimate', 'FileSystem', 'FileSystemWritableStream', 'AccessHandle'}


def settings():
    chosen = WebKit2.Settings()
    features = WebKit2.Settings.get_all_features()
    for index in range(features.get_length()):
        feature = features.get(index)
        if feature.get_identifier() in FEATURES:
            chosen.set_feature_enabled(feature, True)
    return chosen


def main():
    profile = os.environ['CORVANE_WEBKIT_PROFILE']
    data = WebKit2.WebsiteDataManager(base_data_directory=os.path.join(profile, 'data'),
                                      base_cache_directory=os.path.join(profile, 'cache'))
    context = WebKit2.WebContext.new_with_website_data_manager(data)
    context.set_automation_allowed(True)
    chosen = settings()
    windows = []

    def new_view(_session):
        view = WebKit2.WebView(web_context=context, settings=chosen, is_controlled_by_automation=True)
        window = Gtk.Window()
        window.set_default_size(1280, 900)
        window.add(view)
        window.show_all()
        windows.append(window)
        view.connect('close', lambda _view: window.destroy())
        return view

    def started(_context, session):
        info = WebKit2.ApplicationInfo()
        info.set_name('corvane-webkit')
        info.set_version(1, 0, 0)
        session.set_application_info(info)
        session.connect('create-web-view', new_view)

    context.connect('automation-started', started)
    Gtk.main()


if __name__ == '__main__':
    if '--automation' not in sys.argv:
        sys.exit('webkit_browser.py runs only under WebKitWebDriver (--automation)')
    GLib.set_prgname('corvane-webkit')
    Gtk.init(sys.argv)
    main()
