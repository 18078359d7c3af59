// Starts a program and prints the milliseconds until its window named TITLE
// shows its first painted frame: the window is viewable and its pixels are
// no longer one colour (the X server was started with a black root, so an
// unpainted window reads as one colour). Then prints the program's id and
// leaves it running.
//   first_frame TITLE PROGRAM [ARGS...]
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

std::string Name(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netName, xcb_atom_t utf8)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, netName, utf8, 0, 1024), nullptr);
    std::string s;
    if (r && xcb_get_property_value_length(r) > 0)
        s.assign(static_cast<const char*>(xcb_get_property_value(r)),
                 size_t(xcb_get_property_value_length(r)));
    free(r);
    return s;
}

// The viewable top-level window of that name, else 0.
xcb_window_t Finde(xcb_connection_t* c, xcb_window_t root, const std::string& title,
                   xcb_atom_t netName, xcb_atom_t utf8)
{
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!t)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t* kids = xcb_query_tree_children(t);
    for (int i = 0; i < xcb_query_tree_children_length(t) && !found; ++i) {
        if (Name(c, kids[i], netName, utf8) != title)
            continue;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            found = kids[i];
        free(a);
    }
    free(t);
    return found;
}

bool Gemalt(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return false;
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u), nullptr);
    free(g);
    if (!img)
        return false;
    const uint32_t* p = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
    const int n = xcb_get_image_data_length(img) / 4;
    bool zwei = false;
    for (int i = 1; i < n && !zwei; ++i)
        zwei = (p[i] & 0xffffffu) != (p[0] & 0xffffffu);
    free(img);
    return zwei;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: first_frame TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME"), utf8 = Atom(c, "UTF8_STRING");
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Not our output: a caller reading it would wait for the program's end.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    xcb_window_t w = 0;
    for (;;) {
        if (!w)
            w = Finde(c, root, argv[1], netName, utf8);
        if (w && Gemalt(c, w))
            break;
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(60)) {
            std::fprintf(stderr, "first_frame: no painted window \"%s\"\n", argv[1]);
            kill(pid, SIGKILL);
            return 1;
        }
        usleep(500);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.1f %d\n", ms, int(pid));
    xcb_disconnect(c);
    return 0;
}
