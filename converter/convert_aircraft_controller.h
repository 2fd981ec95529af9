#pragma once
// Between the converter's screen and the conversion worker: owns the worker and the task that runs
// it, and holds what the worker publishes (step texts, counts, dimensions, progress, error text,
// stop flag, preview handshake) under one mutex, one field per lock, plus the report text, which
// only the worker thread touches.
#include "foundation/zvstring.h"
#include "foundation/zvtypes.h"

#include <functional>
#include <mutex>

class convert_aircraft;
struct zvfuture_resources;

class convert_aircraft_controller
{
public:
    // What the task runs on the worker; the owner hands it in (the application: the worker's run).
    using run_function = std::function<void(convert_aircraft& worker)>;

    // model_folder: the "model='...'" value of the command line (may be empty); user_folder: the
    // program's user folder. Creates the worker.
    convert_aircraft_controller(const zvstring& model_folder, const zvstring& user_folder, run_function run = {});
    // Sets the stop flag and the error text "terminating", releases a worker waiting for previews,
    // waits for the task to end and deletes the worker.
    ~convert_aircraft_controller();

    convert_aircraft_controller(const convert_aircraft_controller&) = delete;
    convert_aircraft_controller& operator=(const convert_aircraft_controller&) = delete;

    // Render thread. Shows "starting"; while a task still runs nothing more happens, otherwise the
    // item text becomes "thread" and a new task runs the run function on the worker.
    void Start();
    // Render thread: whether the task has not ended yet.
    bool IsRunning() const;

    convert_aircraft* GetWorker() const { return worker; }

    // Status writers (the worker's thread).
    void SetTask(const zvstring& text);
    void SetItem(const zvstring& text);
    void SetAction(const zvstring& text);  // also restarts the action timer
    void SetAircraftName(const zvstring& name);
    void SetGeometryCount(uint32 count);
    void SetTextureCount(uint32 count);
    void SetTextureBytes(uint32 bytes);
    void SetDimensions(float32 x, float32 y, float32 z);
    void SetProgressTotal(float64 total);  // and progress done := 0
    void AddProgress(float64 done);
    // Stop flag and error text in one step; a run that has failed keeps its first reason.
    void Fail(const zvstring& message);
    // Any thread: the user asked the run to end (the window is closing). The stop flag and the
    // error text "terminating", unless the run has failed already.
    void RequestStop();
    // Asked by IsStopped: true once the program is going away (the window was closed). The
    // application hands in the look at its run state; tests hand in their own.
    void SetQuitProbe(std::function<bool()> probe);
    // Clears the stop flag and the error text in one step; first thing of a run.
    void BeginRun();
    // Sets the request and busy flags in one step.
    void RequestPreviews();

    // Status readers.
    // done / total limited to 0..1; 0 for a negative ratio or one that is not a number.
    float64 GetProgress() const;
    bool IsStopped() const;
    bool ArePreviewsPending() const;
    zvstring GetTask() const;
    zvstring GetItem() const;
    zvstring GetAction() const;
    zvstring GetAircraftName() const;
    zvstring GetErrorText() const;
    uint32 GetGeometryCount() const;
    uint32 GetTextureCount() const;
    uint32 GetTextureBytes() const;
    void GetDimensions(float32& x, float32& y, float32& z) const;
    // Advances the action timer by the frame step, back to 0 once it exceeds 4; returns it.
    float64 AdvanceActionTimer(float64 step);
    // Render thread: takes a pending preview request (true once per request).
    bool TakePreviewRequest();
    // Render thread: the previews are done; the waiting worker goes on.
    void EndPreviews();

    // Report text, under a lock of its own: texture jobs report from their threads.
    void ClearReport();
    void AddReportLine(const zvstring& line);  // the line and "\r\n"
    bool WriteReport(const zvstring& path);    // as UTF-8, through the platform's whole-file write
    zvstring GetReport() const;

private:
    template <typename T>
    void Store(T& field, const T& value);
    template <typename T>
    T Load(const T& field) const;

    convert_aircraft* worker = nullptr;
    zvfuture_resources* task = nullptr;
    run_function run;
    mutable std::mutex mutex;
    mutable std::mutex report_mutex;
    std::function<bool()> quit_probe;  // set before any run starts
    zvstring aircraft_name;
    zvstring task_text;
    zvstring item_text;
    zvstring action_text;
    uint8 preview_request = 0;
    uint8 preview_busy = 0;
    mutable uint8 stop = 0;
    uint32 geometry_count = 0;
    uint32 texture_count = 0;
    uint32 texture_bytes = 0;
    float64 progress_total = 1.0;
    float64 progress_done = 0.0;
    float64 action_timer = 0.0;
    float32 dimensions[3] = {0.0f, 0.0f, 0.0f};
    zvstring report_text;
    // A quit seen by IsStopped (const) turns into a stop there.
    mutable zvstring error_text;
};
