// Measures how long a window's GUI thread goes without answering the window
// system. Every interval it sends the window the window manager's ping
// (_NET_WM_PING), which a toolkit answers from its event loop, and it keeps
// the time each answer took:
//
//   freeze_probe 0x2a00007 [--interval-ms 10]
//   # SIGUSR1: prints the stretch so far and starts a new one
//   # SIGTERM, SIGINT, or the window's end: prints it and ends
//
// A first line starting with # says it is ready for the signals; then each
// report is one line: longest_ms=… p99_ms=… pings=… answered=… pending=…
// No window manager may be running: the answers come back to the root window,
// where the probe listens for them.

#include "tools/ping_ledger.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

volatile std::sig_atomic_t g_reportAsked = 0;
volatile std::sig_atomic_t g_stopAsked = 0;

using Clock = std::chrono::steady_clock;

struct Options {
    xcb_window_t window = 0;
    std::chrono::milliseconds interval { 10 };
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--interval-ms" && i + 1 < argc)
            options.interval = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
        else
            options.window = static_cast<xcb_window_t>(std::strtoul(argv[i], nullptr, 0));
    }
    return options.window != 0 && options.interval.count() > 0;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

double toMilliseconds(std::chrono::nanoseconds span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

void printSummary(const tools::FreezeSummary& summary)
{
    std::printf("longest_ms=%.1f p99_ms=%.1f pings=%zu answered=%zu pending=%zu\n",
        toMilliseconds(summary.longest), toMilliseconds(summary.p99), summary.pings, summary.answered,
        summary.pending);
    std::fflush(stdout);
}

class Prober {
public:
    Prober(xcb_connection_t* connection, const Options& options)
        : m_connection(connection)
        , m_options(options)
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
        , m_protocols(internAtom(connection, "WM_PROTOCOLS"))
        , m_ping(internAtom(connection, "_NET_WM_PING"))
    {
        // The answer is sent to the root for its substructure; the window's own
        // structure tells when it is destroyed.
        const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootMask);
        const std::uint32_t windowMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_options.window, XCB_CW_EVENT_MASK, &windowMask);
        xcb_flush(m_connection);
    }

    // Runs until asked to stop or until the window or the connection ends.
    int run()
    {
        auto nextPing = Clock::now();
        while (!g_stopAsked) {
            if (g_reportAsked) {
                g_reportAsked = 0;
                printSummary(m_ledger.summary(Clock::now()));
                m_ledger.restart();
            }
            if (Clock::now() >= nextPing) {
                sendPing();
                nextPing = Clock::now() + m_options.interval;
            }
            waitForEvents(nextPing);
            if (!readEvents())
                break;
        }
        printSummary(m_ledger.summary(Clock::now()));
        return xcb_connection_has_error(m_connection) ? 1 : 0;
    }

private:
    void sendPing()
    {
        xcb_client_message_event_t ping {};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = m_options.window;
        ping.type = m_protocols;
        ping.data.data32[0] = m_ping;
        ping.data.data32[1] = XCB_CURRENT_TIME;
        ping.data.data32[2] = m_options.window;
        // The answer is a copy of the ping, so the sequence rides in a slot the
        // protocol leaves unused.
        ping.data.data32[3] = ++m_sequence;
        xcb_send_event(
            m_connection, 0, m_options.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(m_connection);
        m_ledger.sent(m_sequence, Clock::now());
    }

    void waitForEvents(Clock::time_point until) const
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd fd { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        // A signal cuts the wait short, which is what it is for.
        poll(&fd, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    }

    // False once the window or the connection is gone.
    bool readEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const bool goOn = handle(*event);
            std::free(event);
            if (!goOn)
                return false;
        }
        return !xcb_connection_has_error(m_connection);
    }

    bool handle(const xcb_generic_event_t& event)
    {
        const auto now = Clock::now();
        switch (event.response_type & ~0x80) {
        case 0:
            // An error: the only request that can fail is the ping to a window
            // that has gone.
            return reinterpret_cast<const xcb_generic_error_t&>(event).error_code != XCB_WINDOW;
        case XCB_DESTROY_NOTIFY:
            return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window != m_options.window;
        case XCB_CLIENT_MESSAGE: {
            const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
            if (message.window == m_root && message.type == m_protocols && message.data.data32[0] == m_ping
                && message.data.data32[2] == m_options.window)
                m_ledger.answered(message.data.data32[3], now);
            return true;
        }
        default: return true;
        }
    }

    xcb_connection_t* m_connection;
    Options m_options;
    xcb_window_t m_root;
    xcb_atom_t m_protocols;
    xcb_atom_t m_ping;
    std::uint32_t m_sequence = 0;
    tools::PingLedger m_ledger;
};

void installSignals()
{
    struct sigaction report { };
    report.sa_handler = [](int) { g_reportAsked = 1; };
    sigaction(SIGUSR1, &report, nullptr);
    struct sigaction stop { };
    stop.sa_handler = [](int) { g_stopAsked = 1; };
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s WINDOW-ID [--interval-ms N]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "freeze_probe: cannot connect to the display\n");
        xcb_disconnect(connection);
        return 1;
    }
    installSignals();
    // The first line says the signals are heard from now on.
    std::printf("# probing window 0x%x every %lld ms\n", options.window,
        static_cast<long long>(options.interval.count()));
    std::fflush(stdout);
    const int status = Prober(connection, options).run();
    xcb_disconnect(connection);
    return status;
}
