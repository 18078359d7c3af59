// Starts a program, times it to the first painted frame of its window named
// TITLE (viewable, and its pixels no longer one colour: the X server was
// started with a black root, so an unpainted window reads as one colour),
// lets it settle for a second, closes it with Alt+D, B and times the close
// from the moment the server has the key "B" until the process has ended
// (its parent's wait returns: no polling, no tool's own start in it). The
// keys are sent to the window itself, as events of the X server, by this
// program, so both programs compared are closed the same way. Prints
// "START_MS CLOSE_US PEAK_KB", the last the whole life's peak resident
// memory as the kernel counted it.
//   first_frame TITLE PROGRAM [ARGS...]
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile pid_t kind = 0;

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

xcb_keycode_t Taste(xcb_connection_t* c, xcb_keysym_t sym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int anzahl = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(anzahl)), nullptr);
    if (!r)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    xcb_keycode_t code = 0;
    for (int k = 0; k < anzahl && !code; ++k)
        for (int j = 0; j < r->keysyms_per_keycode && !code; ++j)
            if (syms[k * r->keysyms_per_keycode + j] == sym)
                code = xcb_keycode_t(setup->min_keycode + k);
    free(r);
    return code;
}

// One key event sent to window w; returns once the server has handled it.
void Sende(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, bool druck, xcb_keycode_t k,
           uint16_t zustand)
{
    xcb_key_press_event_t e{};
    e.response_type = druck ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    e.detail = k;
    e.time = XCB_CURRENT_TIME;
    e.root = root;
    e.event = w;
    e.state = zustand;
    e.same_screen = 1;
    xcb_send_event(c, 0, w, druck ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&e));
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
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
    const xcb_keycode_t alt = Taste(c, 0xffe9), d = Taste(c, 'd'), b = Taste(c, 'b');
    if (!alt || !d || !b)
        return 2;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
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

    // No window manager: the window gets the focus by hand, as a click would
    // give it; Alt+D opens the menu "Datei".
    sleep(1);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
    usleep(100000);
    constexpr uint16_t Mod1 = XCB_MOD_MASK_1;
    Sende(c, root, w, true, alt, 0);
    Sende(c, root, w, true, d, Mod1);
    Sende(c, root, w, false, d, Mod1);
    Sende(c, root, w, false, alt, Mod1);
    usleep(300000);
    const auto t1 = std::chrono::steady_clock::now();
    Sende(c, root, w, true, b, 0);
    // Gone from the window system's view the moment the process ends.
    int status = 0;
    struct rusage ru
    {
    };
    // A close that does not come ends the program after 30 s, and the run.
    kind = pid;
    std::signal(SIGALRM, [](int) { kill(kind, SIGKILL); });
    alarm(30);
    const pid_t ende = wait4(pid, &status, 0, &ru);
    const auto t2 = std::chrono::steady_clock::now();
    alarm(0);
    if (ende != pid || WIFSIGNALED(status)) {
        std::fprintf(stderr, "first_frame: the program did not close\n");
        return 1;
    }
    const double us = std::chrono::duration<double, std::micro>(t2 - t1).count();
    std::printf("%.1f %.0f %ld\n", ms, us, ru.ru_maxrss);
    xcb_disconnect(c);
    return 0;
}
