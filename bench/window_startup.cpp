// How long the window takes from the program's start until it shows on the
// screen, beside a bare Qt window with the same controls and nothing else
// (no font of its own, no icon, no application set-up). A measurement, not a
// test: run bench/window_startup.sh, or this program on a display.
//
//   window_startup [RUNS]            starts both windows RUNS times each (default
//                                    100), in turn, and prints the median and the
//                                    fastest run of each
//   window_startup --probe quizdeck  starts the program's window once and exits
//   window_startup --probe bare      as soon as the window has painted
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/interrupt_cleanup.h"
#include "ui/qt/application.h"
#include "ui/qt/form1.h"
#include "ui/window_layout.h"

extern char** environ;

namespace {

namespace layout = ui::window_layout;

// Ends the process once the window's first paint has reached the screen.
class ExitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Runs after this paint and the flush that follows it.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool painted_ = false;
};

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The same eight controls at the same places, as plain Qt makes them.
std::unique_ptr<QWidget> bare_window() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Form1"));
    window->resize(layout::kClientWidth / layout::kTwipsPerPixel, layout::kClientHeight / layout::kTwipsPerPixel);
    for (const layout::Control* control : layout::kControls) {
        QWidget* widget = nullptr;
        const QString text = utf8(control->text);
        switch (control->kind) {
            case layout::Kind::Button: widget = new QPushButton(text, window.get()); break;
            case layout::Kind::Label: widget = new QLabel(text, window.get()); break;
            case layout::Kind::TextBox: widget = new QLineEdit(text, window.get()); break;
            case layout::Kind::Editor: widget = new QPlainTextEdit(text, window.get()); break;
        }
        const layout::Box box = layout::to_pixels(control->box);
        widget->setGeometry(box.left, box.top, box.width, box.height);
    }
    return window;
}

int probe(int argc, char* argv[], bool quizdeck) {
    // What the program's main() does, in its order.
    if (quizdeck) platform::install_interrupt_cleanup();
    QApplication app(argc, argv);
    ExitAfterFirstPaint exit_after_paint;
    std::unique_ptr<QWidget> window;
    if (quizdeck) {
        ui::set_up_application();
        window = std::make_unique<ui::Form1>();
    } else {
        window = bare_window();
    }
    window->installEventFilter(&exit_after_paint);
    window->show();
    return app.exec();
}

// Milliseconds from starting the probe until it exits.
double time_one_start(const char* self, const char* which) {
    char probe_flag[] = "--probe";
    std::string which_arg = which;
    char* args[] = {const_cast<char*>(self), probe_flag, which_arg.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, args, environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the %s window did not start (status %d)\n", which, status);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--probe") == 0) {
        return probe(argc, argv, std::strcmp(argv[2], "quizdeck") == 0);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';

    for (int i = 0; i < 5; ++i) {  // warm the caches
        time_one_start(self, "quizdeck");
        time_one_start(self, "bare");
    }
    std::vector<double> quizdeck, bare;
    for (int i = 0; i < runs; ++i) {
        // In turn, each first every other round, so that a change in the
        // machine's load falls on both alike.
        if (i % 2 == 0) {
            quizdeck.push_back(time_one_start(self, "quizdeck"));
            bare.push_back(time_one_start(self, "bare"));
        } else {
            bare.push_back(time_one_start(self, "bare"));
            quizdeck.push_back(time_one_start(self, "quizdeck"));
        }
    }
    // The median is the figure; the fastest run shows what the machine's
    // load hid.
    const double q = median(quizdeck), b = median(bare);
    const double q_min = *std::min_element(quizdeck.begin(), quizdeck.end());
    const double b_min = *std::min_element(bare.begin(), bare.end());
    std::printf("start to a painted window, %d runs each:  median    fastest\n", runs);
    std::printf("  quizdeck window                     %7.2f ms %7.2f ms\n", q, q_min);
    std::printf("  bare Qt window                      %7.2f ms %7.2f ms\n", b, b_min);
    std::printf("  ratio (target at most 1.05)         %7.3f    %7.3f\n", q / b, q_min / b_min);
    return 0;
}
