/*
 * Shows the converter's one screen: five buttons that pick a target and start a run or quit, a
 * block of labelled texts read from the controller, and a progress bar. Update serves any pending
 * preview request, shows the Convert button only while no run is going, and builds a shown_state
 * snapshot of texts, bar width, button states, focus and viewport. NeedsPaint compares that
 * snapshot with the one last painted. Paint draws the snapshot and records it as painted, and it
 * builds the snapshot itself when no Update came since the last paint.
 */
#include "converter/menu_convert_aircraft.h"

#include "converter/convert_aircraft.h"
#include "converter/convert_aircraft_controller.h"
#include "paint/zvpaint.h"
#include "renderer/zvrenderer.h"
#include "shared/system/windows/zvsysplatform.h"
#include "shared/system/windows/zvsysprogram.h"

namespace
{
constexpr float32 kButtonY = 0.05f;
constexpr float32 kButtonWidth = 0.1f;
constexpr float32 kButtonHeight = 0.05f;
constexpr float32 kLabelSize = 0.02f;
constexpr int32 kCentred = 17;
constexpr float32 kTextSize = 0.018f;
constexpr float32 kLabelX = 0.04f;
constexpr float32 kValueX = 0.15f;
// Rows of the upper block are 0.027 apart (0.6086667 - 0.5816667). The bar sits one more step
// below the error row: 0.3386667 - 0.027 = 0.3116667.
constexpr float32 kRowAircraft = 0.6086667f;
constexpr float32 kRowDimensions = 0.5816667f;
constexpr float32 kRowGeometries = 0.5546667f;
constexpr float32 kRowTextures = 0.5276667f;
constexpr float32 kRowTask = 0.4196667f;
constexpr float32 kRowItem = 0.3926667f;
constexpr float32 kRowAction = 0.3656667f;
constexpr float32 kRowError = 0.3386667f;
constexpr float32 kBarX = 0.04f;
constexpr float32 kBarY = 0.3116667f;
constexpr float32 kBarWidth = 0.2f;
constexpr float32 kBarHeight = 0.018f;
constexpr uint32 kBuildNumber = 1581;
const float32 kGrey[4] = {0.7f, 0.7f, 0.7f, 1.0f};
const float32 kOrange[4] = {0.9f, 0.4f, 0.1f, 1.0f};
const float32 kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float32 kWhite[4] = {1.0f, 1.0f, 1.0f, 0.7f};
const float32 kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// With no program set on the platform, a tap on Exit or the back action does nothing.
void Quit()
{
    if (zvsysprogram* program = zvsysplatform::program)
        program->RequestQuit();
}

// Copies the four colour values into the line, so the line keeps no reference to the constant
// array.
void AddLine(std::vector<menu_convert_aircraft::text_line>& lines, float32 x, float32 y, const zvstring& text,
             float32 size, int32 alignment, const float32 (&colour)[4])
{
    menu_convert_aircraft::text_line line;
    line.x = x;
    line.y = y;
    line.text = text;
    line.size = size;
    line.alignment = alignment;
    for (int32 i = 0; i < 4; ++i)
        line.colour[i] = colour[i];
    lines.push_back(line);
}
}  // namespace

// Places the five buttons on one row at fixed x, with Exit at the far right. The three platform
// buttons are hidden only here, at construction: if there is no worker or its folder for that
// target is empty, the button stays hidden even if the folder is set later.
menu_convert_aircraft::menu_convert_aircraft(const zvstring& name_, zvpaint* painter_,
                                             convert_aircraft_controller* controller_)
    : zvgesture_menu(name_, painter_), controller(controller_)
{
    convert_button = AddButton(0.05f, kGreen, "Convert");
    exit_button = AddButton(0.85f, kWhite, "Exit");
    mobile_button = AddButton(0.2f, kWhite, "Mobile");
    ios_button = AddButton(0.35f, kWhite, "iOS");
    android_button = AddButton(0.5f, kWhite, "android");

    // Each tap selects its target and starts a run; a selection refused during a run changes nothing.
    const auto start_with = [this](bool (convert_aircraft::*select)()) {
        // Looks up the worker at tap time. Start is called even when there is no worker to select
        // on, and every tap reports the event as handled.
        return [this, select](const zvgui_event&) {
            convert_aircraft* worker = controller ? controller->GetWorker() : nullptr;
            if (worker)
                (worker->*select)();
            if (controller)
                controller->Start();
            return true;
        };
    };
    convert_button->SetHandler(zvgui_element::kTap, start_with(&convert_aircraft::SelectDesktop));
    mobile_button->SetHandler(zvgui_element::kTap, start_with(&convert_aircraft::SelectMobile));
    ios_button->SetHandler(zvgui_element::kTap, start_with(&convert_aircraft::SelectIOS));
    android_button->SetHandler(zvgui_element::kTap, start_with(&convert_aircraft::SelectAndroid));
    exit_button->SetHandler(zvgui_element::kTap, [](const zvgui_event&) {
        Quit();
        return true;
    });

    const convert_aircraft* worker = controller ? controller->GetWorker() : nullptr;
    const auto hide_without = [](zvgui_rect* button, const zvstring* folder) {
        if (!folder || folder->Length() == 0)
            button->state = zvgui_element::kHidden;
    };
    hide_without(mobile_button, worker ? &worker->Settings.MobileFolder : nullptr);
    hide_without(ios_button, worker ? &worker->Settings.IOSFolder : nullptr);
    hide_without(android_button, worker ? &worker->Settings.AndroidFolder : nullptr);
}

menu_convert_aircraft::~menu_convert_aircraft() = default;

// Adds the rectangle to the tree's root and its label as its child, centred at half the button's
// width and height. Returns the rectangle so the caller can set its handler and state.
zvgui_rect* menu_convert_aircraft::AddButton(float32 x, const float32 (&colour)[4], const char* label)
{
    auto* button = new zvgui_rect(x, kButtonY, kButtonWidth, kButtonHeight, colour);
    zvgui_node* node = tree.AppendChild(tree.Root(), button);
    tree.AppendChild(node, new zvgui_text(kButtonWidth / 2, kButtonHeight / 2, zvstring(label), kLabelSize,
                                          kCentred, kBlack));
    return button;
}

void menu_convert_aircraft::BackAction() { Quit(); }

// Without a controller the frame is not rebuilt here; Paint then builds it itself if no frame is
// taken.
void menu_convert_aircraft::Update(const zvprogram_viewport& viewport)
{
    if (!controller)
        return;
    // EndPreviews follows whether or not a worker was there to create the previews.
    if (controller->TakePreviewRequest())
    {
        if (convert_aircraft* worker = controller->GetWorker())
            worker->CreatePreviews();
        controller->EndPreviews();
    }
    // A run that failed leaves its texts behind; once its task has ended a new run may start.
    const zvstring task = controller->GetTask();
    // A task of "done" counts as idle even while running, and so does any task once IsRunning is
    // false. Only a non-empty task other than "done" on a running controller hides Convert.
    const bool idle = task.Length() == 0 || task == zvstring("done") || !controller->IsRunning();
    convert_button->state = idle ? zvgui_element::kActive : zvgui_element::kHidden;
    // The snapshot is built after Convert's state is set, so a change in its visibility reaches
    // SameControls and forces a paint. frame_taken tells Paint this frame's texts are ready.
    frame = Shown(viewport, Texts(viewport.step));
    frame_taken = true;
}

// Compares only the error state, focus, the five button states and the viewport. Texts, bar width,
// running and time are left to operator==.
bool menu_convert_aircraft::shown_state::SameControls(const shown_state& other) const
{
    if (failed != other.failed || focused != other.focused || focus_visible != other.focus_visible)
        return false;
    for (int32 i = 0; i < 5; ++i)
        if (button_states[i] != other.button_states[i])
            return false;
    for (int32 i = 0; i < 4; ++i)
        if (viewport[i] != other.viewport[i])
            return false;
    return true;
}

// Also compares every text line and the bar width, but still ignores running and time, so a change
// of time alone never counts as a change.
bool menu_convert_aircraft::shown_state::operator==(const shown_state& other) const
{
    if (!SameControls(other) || texts.size() != other.texts.size() || progress_width != other.progress_width)
        return false;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const text_line& a = texts[i];
        const text_line& b = other.texts[i];
        if (a.x != b.x || a.y != b.y || a.size != b.size || a.alignment != b.alignment || !(a.text == b.text))
            return false;
        for (int32 c = 0; c < 4; ++c)
            if (a.colour[c] != b.colour[c])
                return false;
    }
    return true;
}

// Takes the texts by move. The button order here fixes the five slots SameControls compares, and a
// missing button is stored as state 0.
menu_convert_aircraft::shown_state menu_convert_aircraft::Shown(const zvprogram_viewport& viewport,
                                                                std::vector<text_line>&& texts) const
{
    shown_state shown;
    shown.texts = std::move(texts);
    shown.progress_width = ProgressWidth();
    shown.failed = controller && !controller->GetErrorText().IsEmpty();
    const zvgui_rect* const buttons[5] = {convert_button, exit_button, mobile_button, ios_button, android_button};
    for (int32 i = 0; i < 5; ++i)
        shown.button_states[i] = buttons[i] ? buttons[i]->state : 0;
    shown.focused = tree.Focused();
    shown.focus_visible = zvgui_tree::focus_visible;
    shown.viewport[0] = viewport.x;
    shown.viewport[1] = viewport.y;
    shown.viewport[2] = viewport.width;
    shown.viewport[3] = viewport.height;
    shown.running = controller && controller->IsRunning();
    shown.time = viewport.time;
    return shown;
}

// Repaints at once when nothing has been painted yet, when no frame was taken since the last
// paint, or when the controls differ. An identical frame is not repainted.
bool menu_convert_aircraft::NeedsPaint() const
{
    if (!painted_once || !frame_taken || !frame.SameControls(painted))
        return true;
    if (frame == painted)
        return false;
    // A frame whose texts or bar changed repaints at once when no run is going. During a run it
    // waits until kRunRepaintInterval has passed since the painted frame's time, which limits
    // repaints while texts change constantly.
    return !frame.running || !(frame.time - painted.time < kRunRepaintInterval);
}

zvstring menu_convert_aircraft::DimensionText(float32 x, float32 y, float32 z)
{
    zvstring text = zvstring::FromFloat64Decimals(x, 2);
    text += zvstring(" m   ");
    text += zvstring::FromFloat64Decimals(y, 2);
    text += zvstring(" m   ");
    text += zvstring::FromFloat64Decimals(z, 2);
    text += zvstring(" m");
    return text;
}

// Gives the count, two spaces, then the bytes in units of 1048576 with two decimals: 5 textures of
// 3145728 bytes read "5  3.00 Mb".
zvstring menu_convert_aircraft::TextureText(uint32 count, uint32 bytes)
{
    zvstring text = zvstring::FromInt64(count, 0, 10);
    text += zvstring("  ");
    text += zvstring::FromFloat64Decimals(float64(bytes) / 1048576.0, 2);
    text += zvstring(" Mb");
    return text;
}

// The dots grow with the timer: 0.5 gives none, 1.5 gives " .", 2.5 gives " .." and anything over
// 3 gives " ...". Exactly 1.0 still gives none, and an empty action never gets dots.
zvstring menu_convert_aircraft::ActionDots(const zvstring& action, float64 timer)
{
    if (action.Length() == 0)
        return zvstring();
    if (timer > 3.0)
        return zvstring(" ...");
    if (timer > 2.0)
        return zvstring(" ..");
    if (timer > 1.0)
        return zvstring(" .");
    return zvstring();
}

// Always builds the title and the fixed labels, then the values read from the controller. Each
// call advances the controller's action timer by step, so calling it twice for one frame moves the
// dots on twice.
std::vector<menu_convert_aircraft::text_line> menu_convert_aircraft::Texts(float64 step)
{
    std::vector<text_line> lines;
    zvstring title("Zephane XR 5 Aircraft Converter    ");
    title += zvstring("1.2.5");
    title += zvstring("    ");
    title += zvstring("Aug 21 2018");
    title += zvstring("    Build ");
    title += zvstring::FromInt64(kBuildNumber, 0, 10);
    AddLine(lines, 0.99f, 0.6566667f, title, 0.0162f, 34, kGrey);
    const struct
    {
        const char* text;
        float32 y;
    } labels[] = {{"Aircraft", kRowAircraft}, {"Dimensions", kRowDimensions}, {"Geometries", kRowGeometries},
                  {"Textures", kRowTextures}, {"Task", kRowTask},             {"Item", kRowItem},
                  {"Action", kRowAction}};
    for (const auto& label : labels)
        AddLine(lines, kLabelX, label.y, zvstring(label.text), kTextSize, 0, kGrey);
    // Without a controller, only the title and labels show.
    if (!controller)
        return lines;

    const zvstring error = controller->GetErrorText();
    // The error row shows only while the controller holds error text. Its row lies below Action
    // and just above the bar.
    if (error.Length() != 0)
    {
        AddLine(lines, kLabelX, kRowError, zvstring("Error"), kTextSize, 0, kOrange);
        AddLine(lines, kValueX, kRowError, error, kTextSize, 0, kOrange);
    }
    float32 extent[3] = {0, 0, 0};
    controller->GetDimensions(extent[0], extent[1], extent[2]);
    AddLine(lines, kValueX, kRowAircraft, controller->GetAircraftName(), kTextSize, 0, kGrey);
    AddLine(lines, kValueX, kRowDimensions, DimensionText(extent[0], extent[1], extent[2]), kTextSize, 0, kGrey);
    AddLine(lines, kValueX, kRowGeometries, zvstring::FromInt64(controller->GetGeometryCount(), 0, 10), kTextSize,
            0, kGrey);
    AddLine(lines, kValueX, kRowTextures,
            TextureText(controller->GetTextureCount(), controller->GetTextureBytes()), kTextSize, 0, kGrey);
    AddLine(lines, kValueX, kRowTask, controller->GetTask(), kTextSize, 0, kGrey);
    AddLine(lines, kValueX, kRowItem, controller->GetItem(), kTextSize, 0, kGrey);
    const float64 timer = controller->AdvanceActionTimer(step);
    zvstring action = controller->GetAction();
    action += ActionDots(action, timer);
    AddLine(lines, kValueX, kRowAction, action, kTextSize, 0, kGrey);
    return lines;
}

// The bar is 0.2 wide: a progress of 0.5 fills 0.5 * 0.2 = 0.1. A progress of 0.01 or less shows
// no fill at all.
float32 menu_convert_aircraft::ProgressWidth() const
{
    const float64 progress = controller ? controller->GetProgress() : 0.0;
    return progress > 0.01 ? float32(progress) * kBarWidth : 0.0f;
}

// Draws in order: the tree's buttons, the texts over them, a faint bar background, and its fill.
// It then records the frame as painted, which NeedsPaint compares against.
void menu_convert_aircraft::Paint(const zvprogram_viewport& viewport, zvrenderer_common_uniforms* view)
{
    if (!painter)
    {
        // Nothing to draw with: the frame's state counts as shown all the same.
        if (frame_taken)
        {
            painted = frame;
            painted_once = true;
            frame_taken = false;
        }
        return;
    }
    zvrenderer_viewport record;
    record.x = viewport.x;
    record.y = viewport.y;
    record.width = viewport.width;
    record.height = viewport.height;
    // Aspect is height over width: 1080 / 1920 gives 0.5625. A width of zero or less falls back to
    // 1 rather than dividing by zero.
    record.aspect = viewport.width > 0 ? float32(viewport.height) / float32(viewport.width) : 1.0f;
    // A paint without this frame's update takes the texts itself (and advances the timer).
    if (!frame_taken)
        frame = Shown(viewport, Texts(viewport.step));
    // Cleared before drawing, so that the next Paint without an Update builds its texts again.
    frame_taken = false;
    painter->BeginTarget(view, record);
    tree.Draw();
    for (const text_line& line : frame.texts)
    {
        painter->SetColor(line.colour);
        painter->Text(line.x, line.y, line.text, line.size, line.alignment);
    }
    // The bar's background is always drawn, even when the bar has no fill.
    painter->SetColor(1.0f, 1.0f, 1.0f, 0.2f);
    painter->FillRect(kBarX, kBarY, kBarWidth, kBarHeight);
    const float32 filled = frame.progress_width;
    if (filled > 0)
    {
        // A run that failed shows how far it came in the error's colour, never as a green bar.
        if (frame.failed)
            painter->SetColor(kOrange[0], kOrange[1], kOrange[2], kOrange[3]);
        else
            painter->SetColor(0.1f, 0.9f, 0.1f, 1.0f);
        painter->FillRect(kBarX, kBarY, filled, kBarHeight);
    }
    painter->Flush();
    painted = frame;
    painted_once = true;
}
