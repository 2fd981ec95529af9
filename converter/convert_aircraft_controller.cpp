// The conversion controller: the worker's task and the status the screen shows.
#include "converter/convert_aircraft_controller.h"

#include "converter/convert_aircraft.h"
#include "foundation/zvmemory.h"
#include "shared/system/windows/zvsysfile.h"
#include "shared/system/windows/zvsysthread.h"

#include <future>
#include <new>

// Allocates the worker's block through zvmemory and builds the worker there with placement new;
// when the allocation fails, worker stays null and Start never launches a task.
convert_aircraft_controller::convert_aircraft_controller(const zvstring& model_folder, const zvstring& user_folder,
                                                         run_function run_in)
    : run(std::move(run_in))
{
    void* block = zvmemory::Allocate(sizeof(convert_aircraft), "convert_aircraft", true);
    if (block)
        worker = new (block) convert_aircraft(this, model_folder, user_folder);
}

// Order matters: the stop flag goes up first so a worker checking IsStopped winds down, then the
// task is awaited, and only then is the worker destroyed, because the task uses it until it ends.
convert_aircraft_controller::~convert_aircraft_controller()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stop = 1;
        error_text = zvstring("terminating");
        // No frame serves a preview request any more: a worker waiting for one must not wait forever.
        preview_request = 0;
        preview_busy = 0;
    }
    zvfuture_resources::Wait(task);
    zvfuture_resources::Release(task);
    if (worker)
    {
        // The block was filled by placement new, so the worker needs an explicit destructor call
        // before the block goes back to zvmemory.
        worker->~convert_aircraft();
        zvmemory::Free(worker);
        worker = nullptr;
    }
}

// Each plain status field is copied in and out under the one mutex, so a reader on the render
// thread never sees a half-written string; Load hands back a copy.
template <typename T>
void convert_aircraft_controller::Store(T& field, const T& value)
{
    const std::lock_guard<std::mutex> lock(mutex);
    field = value;
}

template <typename T>
T convert_aircraft_controller::Load(const T& field) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return field;
}

// The texts are written before the running check, so calling Start during a run overwrites the
// worker's task, item and action texts until it sets its next ones.
void convert_aircraft_controller::Start()
{
    SetTask(zvstring("starting"));
    SetItem(zvstring());
    SetAction(zvstring());
    if (IsRunning())
        return;
    SetItem(zvstring("thread"));
    SetAction(zvstring());
    // Without a worker or a run function, or when the future cannot be created below, the status
    // stays at starting and thread and no new task exists.
    if (!worker || !run)
        return;
    zvfuture_resources* started = nullptr;
    if (!zvfuture_resources::Create(started))
        return;
    // The task gets its own copies of the worker pointer and the run function, and
    // std::launch::async starts it on its own thread at once rather than at the first wait.
    convert_aircraft* target = worker;
    const run_function body = run;
    zvfuture_resources::SetFuture(started, std::async(std::launch::async, [target, body] { body(*target); }));
    // The previous task has ended: releasing its future does not block.
    zvfuture_resources::MoveAssign(task, started);
}

bool convert_aircraft_controller::IsRunning() const { return zvfuture_resources::IsRunning(task, 0); }

void convert_aircraft_controller::SetTask(const zvstring& text) { Store(task_text, text); }
void convert_aircraft_controller::SetItem(const zvstring& text) { Store(item_text, text); }

// Each new action restarts the timer that AdvanceActionTimer counts for the screen.
void convert_aircraft_controller::SetAction(const zvstring& text)
{
    const std::lock_guard<std::mutex> lock(mutex);
    action_text = text;
    action_timer = 0.0;
}

void convert_aircraft_controller::SetAircraftName(const zvstring& name) { Store(aircraft_name, name); }
void convert_aircraft_controller::SetGeometryCount(uint32 count) { Store(geometry_count, count); }
void convert_aircraft_controller::SetTextureCount(uint32 count) { Store(texture_count, count); }
void convert_aircraft_controller::SetTextureBytes(uint32 bytes) { Store(texture_bytes, bytes); }

void convert_aircraft_controller::SetDimensions(float32 x, float32 y, float32 z)
{
    const std::lock_guard<std::mutex> lock(mutex);
    dimensions[0] = x;
    dimensions[1] = y;
    dimensions[2] = z;
}

// Progress restarts with each total: SetProgressTotal(200) then AddProgress(50) twice gives
// GetProgress 0.5.
void convert_aircraft_controller::SetProgressTotal(float64 total)
{
    const std::lock_guard<std::mutex> lock(mutex);
    progress_total = total;
    progress_done = 0.0;
}

void convert_aircraft_controller::AddProgress(float64 done)
{
    const std::lock_guard<std::mutex> lock(mutex);
    progress_done += done;
}

// Example: Fail(a) then Fail(b) leaves a; only BeginRun clears the text for a new reason.
void convert_aircraft_controller::Fail(const zvstring& message)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // The first failure says what went wrong; later ones follow from it.
    if (stop == 0 || error_text.IsEmpty())
        error_text = message;
    stop = 1;
}

// Going through Fail means a failure recorded before the window closed keeps its text.
void convert_aircraft_controller::RequestStop() { Fail(zvstring("terminating")); }

// Stored here and read in IsStopped without the lock, so it must be set before Start.
void convert_aircraft_controller::SetQuitProbe(std::function<bool()> probe) { quit_probe = std::move(probe); }

// Flag and text are reset together, so no reader sees a cleared flag with an old reason.
void convert_aircraft_controller::BeginRun()
{
    const std::lock_guard<std::mutex> lock(mutex);
    stop = 0;
    error_text = zvstring();
}

// The request is taken once by the render thread through TakePreviewRequest, while busy stays set
// until EndPreviews; ArePreviewsPending reports busy to the waiting worker.
void convert_aircraft_controller::RequestPreviews()
{
    const std::lock_guard<std::mutex> lock(mutex);
    preview_request = 1;
    preview_busy = 1;
}

// Nothing done of a zero total gives not-a-number and an empty bar; done above total, or work done
// of a zero total (infinity), is clamped: 150 of 100 shows 1.
float64 convert_aircraft_controller::GetProgress() const
{
    float64 p = 0.0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        p = progress_done / progress_total;
    }
    // Negative, zero and not-a-number ratios all show an empty bar.
    if (!(p > 0.0))
        return 0.0;
    return p < 1.0 ? p : 1.0;
}

// A quit only turns into a stop when the run is not stopped yet, so an earlier failure keeps its
// own text.
bool convert_aircraft_controller::IsStopped() const
{
    // Outside the lock: the probe reads the program's state, which has locks of its own.
    const bool quitting = quit_probe && quit_probe();
    const std::lock_guard<std::mutex> lock(mutex);
    if (quitting && stop == 0)
    {
        stop = 1;
        error_text = zvstring("terminating");
    }
    return stop != 0;
}
bool convert_aircraft_controller::ArePreviewsPending() const { return Load(preview_busy) != 0; }
zvstring convert_aircraft_controller::GetTask() const { return Load(task_text); }
zvstring convert_aircraft_controller::GetItem() const { return Load(item_text); }
zvstring convert_aircraft_controller::GetAction() const { return Load(action_text); }
zvstring convert_aircraft_controller::GetAircraftName() const { return Load(aircraft_name); }
zvstring convert_aircraft_controller::GetErrorText() const { return Load(error_text); }
uint32 convert_aircraft_controller::GetGeometryCount() const { return Load(geometry_count); }
uint32 convert_aircraft_controller::GetTextureCount() const { return Load(texture_count); }
uint32 convert_aircraft_controller::GetTextureBytes() const { return Load(texture_bytes); }

void convert_aircraft_controller::GetDimensions(float32& x, float32& y, float32& z) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    x = dimensions[0];
    y = dimensions[1];
    z = dimensions[2];
}

// Only a value above 4 wraps: from 3.0 a step of 1.5 gives 4.5 and returns 0, while reaching
// exactly 4.0 returns 4.0.
float64 convert_aircraft_controller::AdvanceActionTimer(float64 step)
{
    const std::lock_guard<std::mutex> lock(mutex);
    action_timer += step;
    if (action_timer > 4.0)
        action_timer = 0.0;
    return action_timer;
}

// Reading and clearing in one locked step means each request is taken by exactly one call.
bool convert_aircraft_controller::TakePreviewRequest()
{
    const std::lock_guard<std::mutex> lock(mutex);
    const bool requested = preview_request != 0;
    preview_request = 0;
    return requested;
}

// Clears only the busy flag that ArePreviewsPending reads; the request flag is left as it is.
void convert_aircraft_controller::EndPreviews() { Store(preview_busy, uint8(0)); }

void convert_aircraft_controller::ClearReport()
{
    const std::lock_guard<std::mutex> lock(report_mutex);
    report_text = zvstring();
}

void convert_aircraft_controller::AddReportLine(const zvstring& line)
{
    const std::lock_guard<std::mutex> lock(report_mutex);
    report_text += line;
    report_text += zvstring("\r\n");
}

bool convert_aircraft_controller::WriteReport(const zvstring& path)
{
    // GetReport copies the text under report_mutex, so the file is written outside the lock; the
    // result is that of WriteTextFile.
    return zvsysfile::WriteTextFile(path, GetReport());
}

zvstring convert_aircraft_controller::GetReport() const
{
    const std::lock_guard<std::mutex> lock(report_mutex);
    return report_text;
}
