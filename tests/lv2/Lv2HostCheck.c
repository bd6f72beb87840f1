/* A minimal LV2 host: loads the built bundle through lilv and drives the
   plug-in the way a host does, checking that every output sample is finite.
   Usage: vesk_lv2_host LV2_FOLDER PLUGIN_URI [CHECK [ARG]]
   CHECK is one of
     render            instantiates, runs a few blocks, frees (the default)
     state             restores state strings whose size prefix is negative or
                       absurd (each must be refused, the host must live on), then
                       a state the plug-in saved (it must be taken)
     lifecycle CYCLES  CYCLES times: instantiates, renders 0.3 to 1 s offline
                       with 20 to 200 parameters set on the way, and frees, as a
                       bounce, a session close or a plug-in scan does */
#define _DEFAULT_SOURCE
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <limits.h>
#include <math.h>
#include <sys/resource.h>
#include <time.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_URIS 4096
/* The frames of each run call. It also sizes the audio buffers and is the maximum block length
   announced to the plug-in in main, so the three stay equal. */
#define BLOCK 256
#define RATE 48000.0
/* Bytes in each atom port buffer, the atom header included. */
#define ATOM_CAPACITY 65536

/* The URID table: the URI at index i has URID i + 1. Entries are never removed or moved, so a
   URID, and the string unmapUri returns for it, stays valid for the whole run. */
static char* uris[MAX_URIS];
static uint32_t numUris = 0;

/* Looks the URI up first, so the same text gives the same number each time. The first URI gets 1,
   because LV2 reserves 0 for "no URID"; 0 is also the answer when the table is full. */
static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    (void) handle;
    for (uint32_t i = 0; i < numUris; ++i)
        if (strcmp (uris[i], uri) == 0)
            return i + 1;
    if (numUris == MAX_URIS)
        return 0;
    /* The table keeps its own copy, as the caller's string need not outlive the call. */
    uris[numUris] = strdup (uri);
    return ++numUris;
}

/* The inverse of mapUri. URID 0 and numbers not handed out yet give NULL. */
static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    (void) handle;
    return urid >= 1 && urid <= numUris ? uris[urid - 1] : NULL;
}

/* The plug-in and this host's own forge both map through this one table, so the numbers written
   into events mean the same on both sides. */
static LV2_URID_Map map = { NULL, mapUri };
static LV2_URID_Unmap unmap = { NULL, unmapUri };

/** The plug-in as lilv found it, with what every instance of it needs. */
typedef struct
{
    LilvWorld* world;
    const LilvPlugin* plugin;
    const char* uri;
    /* Ends with a NULL entry. The array lives in main's stack frame, which outlasts the checks
       called from there. */
    const LV2_Feature** features;
    uint32_t numPorts;
    LilvNode *audioClass, *controlClass, *atomClass, *inputClass;
    /* The port that tells the plug-in it renders offline, or numPorts. */
    uint32_t freeWheelingPort;
    /* The parameters the host sees (patch:writable properties), with their ranges. */
    int numParams;
    /* The three parameter arrays run in parallel: index i is the same parameter in each, for i
       below numParams. */
    LV2_URID* paramUrids;
    float *paramMin, *paramMax;
    /* Mapped once: a map is a search through every URI mapped so far, and
       each block's events would look these up again. */
    LV2_Atom_Forge forge;
    LV2_URID patchSet, patchProperty, patchValue, midiEvent, atomChunk;
} Plugin;

/** One instance with its port buffers. */
typedef struct
{
    LilvInstance* instance;
    /* The three arrays have one slot per port, by port index. In audio and atoms a slot stays NULL
       when the port is of another class, and runBlock tells the ports apart by that. */
    float** audio;
    /* The plug-in is given the address of an element, so this array must not be reallocated while
       the instance lives. */
    float* controls;
    void** atoms;
    int numAudioOut;
    /* Adds up over all blocks run on this instance; runBlock does not reset it. */
    long nonFinite;
} Instance;

/* Reads one numeric property of a subject from the loaded plug-in data, or gives the fallback when
   the property is absent. Both nodes belong to this function and are freed here. */
static float nodeFloat (LilvWorld* world, const LilvNode* subject, const char* predicateUri, float fallback)
{
    LilvNode* predicate = lilv_new_uri (world, predicateUri);
    LilvNode* value = lilv_world_get (world, subject, predicate, NULL);
    const float result = value != NULL ? lilv_node_as_float (value) : fallback;
    lilv_node_free (value);
    lilv_node_free (predicate);
    return result;
}

/* Fills the parameter arrays from the plug-in's patch:writable properties. A parameter without a
   stated minimum or maximum is taken to run from 0 to 1. */
static void findParameters (Plugin* p)
{
    LilvNode* writable = lilv_new_uri (p->world, LV2_PATCH__writable);
    LilvNodes* params = lilv_world_find_nodes (p->world, lilv_plugin_get_uri (p->plugin), writable, NULL);
    p->numParams = params != NULL ? (int) lilv_nodes_size (params) : 0;
    /* The extra element keeps the request above zero bytes when there are no parameters. */
    p->paramUrids = calloc ((size_t) p->numParams + 1, sizeof (LV2_URID));
    p->paramMin = calloc ((size_t) p->numParams + 1, sizeof (float));
    p->paramMax = calloc ((size_t) p->numParams + 1, sizeof (float));
    int i = 0;
    LILV_FOREACH (nodes, it, params)
    {
        const LilvNode* param = lilv_nodes_get (params, it);
        p->paramUrids[i] = mapUri (NULL, lilv_node_as_uri (param));
        p->paramMin[i] = nodeFloat (p->world, param, LV2_CORE__minimum, 0.0f);
        p->paramMax[i] = nodeFloat (p->world, param, LV2_CORE__maximum, 1.0f);
        ++i;
    }
    lilv_nodes_free (params);
    lilv_node_free (writable);
}

/* Instantiates the plug-in, connects a buffer to its audio, control and atom ports, and activates
   it. Returns 1 on success, and the caller then owes a closeInstance. On 0 no buffer has been
   allocated and there is nothing to close. */
static int openInstance (const Plugin* p, Instance* in, int offline)
{
    memset (in, 0, sizeof (*in));
    in->instance = lilv_plugin_instantiate (p->plugin, RATE, p->features);
    if (in->instance == NULL)
    {
        fprintf (stderr, "could not instantiate %s\n", p->uri);
        return 0;
    }
    in->audio = calloc (p->numPorts, sizeof (float*));
    in->controls = calloc (p->numPorts, sizeof (float));
    in->atoms = calloc (p->numPorts, sizeof (void*));
    for (uint32_t i = 0; i < p->numPorts; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (p->plugin, i);
        const int isInput = lilv_port_is_a (p->plugin, port, p->inputClass);
        if (lilv_port_is_a (p->plugin, port, p->audioClass))
        {
            in->audio[i] = calloc (BLOCK, sizeof (float));
            lilv_instance_connect_port (in->instance, i, in->audio[i]);
            /* Counts outputs alone; isInput is nonzero for an audio input, which then adds 0. */
            in->numAudioOut += ! isInput;
        }
        else if (lilv_port_is_a (p->plugin, port, p->controlClass))
        {
            /* lilv hands back a new node for the default, which has to be freed here. A control
               port without a default starts at 0. */
            LilvNode* def = NULL;
            lilv_port_get_range (p->plugin, port, &def, NULL, NULL);
            in->controls[i] = def != NULL ? lilv_node_as_float (def) : 0.0f;
            lilv_node_free (def);
            /* A plug-in without a free-wheeling port has freeWheelingPort equal to numPorts, which
               i never reaches, so nothing is set. */
            if (offline && i == p->freeWheelingPort)
                in->controls[i] = 1.0f;
            lilv_instance_connect_port (in->instance, i, &in->controls[i]);
        }
        else if (lilv_port_is_a (p->plugin, port, p->atomClass))
        {
            in->atoms[i] = calloc (1, ATOM_CAPACITY);
            lilv_instance_connect_port (in->instance, i, in->atoms[i]);
        }
    }
    lilv_instance_activate (in->instance);
    return 1;
}

/* The instance goes first, because it holds pointers into the buffers until it is freed. Slots of
   ports of another class are NULL, which free ignores. */
static void closeInstance (const Plugin* p, Instance* in)
{
    lilv_instance_deactivate (in->instance);
    lilv_instance_free (in->instance);
    for (uint32_t i = 0; i < p->numPorts; ++i)
    {
        free (in->audio[i]);
        free (in->atoms[i]);
    }
    free (in->audio);
    free (in->controls);
    free (in->atoms);
}

/** Runs one block. The input sequence carries a note-on when `note` is at
    least 0 and a patch:Set for each of the `numSets` parameters given. */
static void runBlock (const Plugin* p, Instance* in, int note, const int* setIndices, const float* setValues, int numSets)
{
    /* The atom buffers are prepared anew for each block: an input needs this block's events, and
       the plug-in may have written over an output's header in the last run. */
    for (uint32_t i = 0; i < p->numPorts; ++i)
    {
        if (in->atoms[i] == NULL)
            continue;
        const LilvPort* port = lilv_plugin_get_port_by_index (p->plugin, i);
        if (lilv_port_is_a (p->plugin, port, p->inputClass))
        {
            /* A copy, because the forge carries a write position and a stack of open frames. The
               shared one keeps its mapped types and is never written to. */
            LV2_Atom_Forge forge = p->forge;
            LV2_Atom_Forge_Frame sequence;
            lv2_atom_forge_set_buffer (&forge, in->atoms[i], ATOM_CAPACITY);
            /* Unit 0 means that the time stamps count audio frames. */
            lv2_atom_forge_sequence_head (&forge, &sequence, 0);
            /* A change is one patch:Set object naming the property and its value, 72 bytes with
               its time stamp. The most one block gets is 100 of them, from checkLifecycle: 7200
               bytes, well inside ATOM_CAPACITY. */
            for (int s = 0; s < numSets; ++s)
            {
                LV2_Atom_Forge_Frame object;
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &object, 0, p->patchSet);
                lv2_atom_forge_key (&forge, p->patchProperty);
                lv2_atom_forge_urid (&forge, p->paramUrids[setIndices[s]]);
                lv2_atom_forge_key (&forge, p->patchValue);
                lv2_atom_forge_float (&forge, setValues[s]);
                lv2_atom_forge_pop (&forge, &object);
            }
            if (note >= 0)
            {
                /* Note-on for MIDI channel 1 with velocity 100. The event follows the parameter
                   changes in the sequence, all at frame 0, which keeps the time stamps in order. */
                const uint8_t noteOn[3] = { 0x90, (uint8_t) note, 100 };
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_atom (&forge, sizeof (noteOn), p->midiEvent);
                lv2_atom_forge_write (&forge, noteOn, sizeof (noteOn));
            }
            lv2_atom_forge_pop (&forge, &sequence);
        }
        else
        {
            /* By LV2 convention the host tells the plug-in how much room an output has through the
               atom's size, the header not counted: 65536 - 8 = 65528 bytes. The Chunk type marks
               it as raw space until the plug-in writes a sequence there. */
            LV2_Atom_Sequence* seq = (LV2_Atom_Sequence*) in->atoms[i];
            seq->atom.size = ATOM_CAPACITY - sizeof (LV2_Atom);
            seq->atom.type = p->atomChunk;
        }
    }
    lilv_instance_run (in->instance, BLOCK);
    for (uint32_t i = 0; i < p->numPorts; ++i)
        if (in->audio[i] != NULL)
            for (int s = 0; s < BLOCK; ++s)
                in->nonFinite += ! isfinite (in->audio[i][s]);
}

/* Runs 16 blocks without any event, 4096 frames or about 85 ms, and fails on a non-finite sample,
   fewer than two audio outputs or an unexpected parameter count. */
static int checkRender (const Plugin* p)
{
    Instance in;
    if (! openInstance (p, &in, 0))
        return 1;
    for (int block = 0; block < 16; ++block)
        runBlock (p, &in, -1, NULL, NULL, 0);
    const int numAudioOut = in.numAudioOut;
    const long nonFinite = in.nonFinite;
    closeInstance (p, &in);

    printf ("ports %u, audio outputs %d, parameters %d, non-finite samples %ld\n", p->numPorts, numAudioOut,
            p->numParams, nonFinite);
    if (numAudioOut < 2 || nonFinite != 0)
        return 1;

    /* The count is compared only when the environment gives one; without the variable the check
       stops at the audio. */
    const char* expected = getenv ("VESK_EXPECT_PARAMS");
    if (expected != NULL && atoi (expected) != p->numParams)
    {
        fprintf (stderr, "expected %s parameters, the host sees %d\n", expected, p->numParams);
        return 1;
    }
    return 0;
}

/** The state a retrieve call hands over: one string under the plug-in's state key. */
typedef struct
{
    LV2_URID key;
    /* Either a string literal, which retrieveState just reads, or memory from storeState, which
       the caller frees. A StateString holding a literal must not be passed to storeState, since
       that frees the old text. */
    char* text;
} StateString;

/* The host's side of a restore. NULL tells the plug-in that nothing is stored under the key. The
   size counts the terminating zero, as LV2 strings require. */
static const void* retrieveState (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
{
    const StateString* state = (const StateString*) handle;
    if (key != state->key || state->text == NULL)
        return NULL;
    *size = strlen (state->text) + 1;
    *type = mapUri (NULL, LV2_ATOM__String);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    /* Not a copy: the text has to stay alive until the restore call returns. */
    return state->text;
}

/* The host's side of a save. Values under other keys are accepted and dropped, so a plug-in that
   stores more than its state string does not see an error. */
static LV2_State_Status storeState (LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                    uint32_t type, uint32_t flags)
{
    (void) type;
    (void) flags;
    StateString* state = (StateString*) handle;
    if (key != state->key)
        return LV2_STATE_SUCCESS;
    free (state->text);
    /* The value is copied because it belongs to the plug-in. The extra zero byte ends the text
       even if the plug-in left the terminator out of its size, so strlen in retrieveState stays
       inside the memory. */
    state->text = calloc (1, size + 1);
    memcpy (state->text, value, size);
    return LV2_STATE_SUCCESS;
}

/* Uses one instance throughout, so each restore meets whatever the earlier ones left behind. The
   plug-in has to report an error for each bad state, and success for the state it saved itself. */
static int checkState (const Plugin* p)
{
    /* Each is refused before anything is allocated for it. */
    static const char* const badStates[] = {
        "-1.",
        "-1.AAAAAAAA",
        "-2147483648.AAAA",
        "4294967295.AAAA",                /* wraps to -1 when read as a 32-bit number */
        "18446744073709551615.AAAA",      /* SIZE_MAX */
        "99999999999999999999999999.AAAA",
        "2147483647.AAAA",
        "9.AAAA",                         /* more bytes than four characters carry */
    };
    /* The key the string is looked up under: the plug-in's URI followed by ":StateString". With a
       key the plug-in does not ask for, retrieveState would give NULL and the bad texts would
       never reach it. */
    char stateKey[1024];
    snprintf (stateKey, sizeof (stateKey), "%s:StateString", p->uri);

    Instance in;
    if (! openInstance (p, &in, 0))
        return 1;
    const LV2_State_Interface* state = lilv_instance_get_extension_data (in.instance, LV2_STATE__interface);
    if (state == NULL)
    {
        fprintf (stderr, "the plug-in has no state interface\n");
        closeInstance (p, &in);
        return 1;
    }
    LV2_Handle handle = lilv_instance_get_handle (in.instance);

    int failures = 0;
    for (size_t i = 0; i < sizeof (badStates) / sizeof (badStates[0]); ++i)
    {
        StateString bad = { mapUri (NULL, stateKey), (char*) badStates[i] };
        const LV2_State_Status status = state->restore (handle, retrieveState, &bad, 0, p->features);
        if (status == LV2_STATE_SUCCESS)
        {
            fprintf (stderr, "the state \"%s\" was taken\n", badStates[i]);
            ++failures;
        }
        /* A block after each attempt shows that the instance still runs, and its samples join the
           non-finite count. */
        runBlock (p, &in, -1, NULL, NULL, 0);
    }

    StateString saved = { mapUri (NULL, stateKey), NULL };
    state->save (handle, storeState, &saved, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, p->features);
    /* The NULL test comes first: if the plug-in stored nothing under the key, that alone is the
       failure and no restore is tried. */
    if (saved.text == NULL || state->restore (handle, retrieveState, &saved, 0, p->features) != LV2_STATE_SUCCESS)
    {
        fprintf (stderr, "a state the plug-in saved was not taken back\n");
        ++failures;
    }
    free (saved.text);

    /* The restored patch is played, so the finite check covers a sounding voice as well as
       silence. */
    runBlock (p, &in, 60, NULL, NULL, 0);
    for (int block = 0; block < 8; ++block)
        runBlock (p, &in, -1, NULL, NULL, 0);
    const long nonFinite = in.nonFinite;
    closeInstance (p, &in);

    printf ("bad states %zu, taken %d, non-finite samples %ld\n", sizeof (badStates) / sizeof (badStates[0]),
            failures, nonFinite);
    return failures == 0 && nonFinite == 0 ? 0 : 1;
}

/* Opens and frees instances in quick succession with changes still fresh at the end. The changes
   are drawn at random per cycle, and the finite check covers the whole of it. */
static int checkLifecycle (const Plugin* p, int cycles)
{
    if (p->numParams == 0)
    {
        fprintf (stderr, "the host sees no parameters\n");
        return 1;
    }
    /* Room for the largest draw below: 20 + 180 = 200 changes. */
    int* setIndices = calloc (200, sizeof (int));
    float* setValues = calloc (200, sizeof (float));
    long nonFinite = 0;
    /* A fixed seed makes rand give the same sequence on each run with the same C library, so a
       failing cycle can be repeated. */
    srand (1309);
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        Instance in;
        if (! openInstance (p, &in, 1))
            return 1;
        const int numSets = 20 + rand() % 181;
        for (int s = 0; s < numSets; ++s)
        {
            const int index = rand() % p->numParams;
            setIndices[s] = index;
            /* Scales the draw into the parameter's own range: with a range of -12 to 12, a draw
               halfway up gives -12 + 24 * 0.5 = 0. */
            setValues[s] = p->paramMin[index] + (p->paramMax[index] - p->paramMin[index]) * (float) rand() / (float) RAND_MAX;
        }
        /* Half the changes come with the first block, the rest with the last,
           just before the instance is freed. */
        const int blocks = (int) ((0.3 + 0.7 * (double) rand() / RAND_MAX) * RATE / BLOCK);
        /* An odd count leaves the larger part for the last block: 21 changes split into 10 and 11. */
        const int firstSets = numSets / 2;
        /* Notes 36 to 83. No note-off follows, so the note has not been released when the instance
           is freed. */
        runBlock (p, &in, 36 + rand() % 48, setIndices, setValues, firstSets);
        /* The first and last blocks are run outside this loop. At 0.3 s there are 0.3 * 48000 /
           256 = 56 blocks: one before, 54 here and one after. */
        for (int block = 1; block + 1 < blocks; ++block)
            runBlock (p, &in, -1, NULL, NULL, 0);
        runBlock (p, &in, -1, setIndices + firstSets, setValues + firstSets, numSets - firstSets);
        nonFinite += in.nonFinite;
        closeInstance (p, &in);
    }
    free (setIndices);
    free (setValues);
    printf ("cycles %d, non-finite samples %ld\n", cycles, nonFinite);
    return nonFinite == 0 ? 0 : 1;
}

/* User and system time of the whole process, so work on threads the plug-in started is counted
   along with this one. */
static double processCpuSeconds (void)
{
    struct rusage usage;
    getrusage (RUSAGE_SELF, &usage);
    return (double) (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/* Measures the CPU time used while an activated instance is left alone with no run calls. It
   reports a figure and sets no limit: the check fails only when the instance cannot be opened. */
static int measureIdle (const Plugin* p, double seconds)
{
    Instance in;
    if (! openInstance (p, &in, 0))
        return 1;
    for (int block = 0; block < 16; ++block)
        runBlock (p, &in, -1, NULL, NULL, 0);
    /* The instance settles first: its start-up work is no part of the idle figure. */
    const struct timespec settle = { 2, 0 };
    nanosleep (&settle, NULL);
    const double before = processCpuSeconds();
    /* Splits the time into whole seconds and nanoseconds: 2.5 becomes 2 s and 500000000 ns. */
    struct timespec wait = { (time_t) seconds, (long) ((seconds - (double) (time_t) seconds) * 1.0e9) };
    /* A signal can end the sleep early. nanosleep then writes the time left into wait, and the
       loop sleeps on for just that. */
    while (nanosleep (&wait, &wait) != 0)
        ;
    /* Taken before closeInstance, so the cost of tearing down is left out. */
    const double spent = processCpuSeconds() - before;
    closeInstance (p, &in);
    printf ("idle %.1f s: %.3f s of CPU, %.2f %% of a core\n", seconds, spent, 100.0 * spent / seconds);
    return 0;
}

/* Loads the plug-in, gathers what the checks share and runs the one asked for. The exit code is 0
   when the check passes, 1 when it or the set-up fails, and 2 for wrong arguments. */
int main (int argc, char** argv)
{
    const char* check = argc > 3 ? argv[3] : "render";
    if (argc < 3 || argc > 5)
    {
        fprintf (stderr, "usage: %s LV2_FOLDER PLUGIN_URI [render | state | lifecycle CYCLES | idle SECONDS]\n", argv[0]);
        return 2;
    }
    char* folder = realpath (argv[1], NULL);
    if (folder == NULL)
    {
        fprintf (stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }
    /* Must come before lilv_world_load_all, which takes its search path from this variable.
       Replacing any earlier value keeps bundles installed elsewhere from being tested by mistake. */
    setenv ("LV2_PATH", folder, 1);
    free (folder);

    Plugin p;
    memset (&p, 0, sizeof (p));
    p.world = lilv_world_new();
    lilv_world_load_all (p.world);
    LilvNode* uri = lilv_new_uri (p.world, argv[2]);
    p.plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (p.world), uri);
    p.uri = argv[2];
    if (p.plugin == NULL)
    {
        fprintf (stderr, "plug-in %s not found under %s\n", argv[2], argv[1]);
        return 1;
    }

    int32_t maxBlock = BLOCK;
    /* The all-zero entry ends the list. The options point at maxBlock, so both must live as long
       as the instances do. */
    LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), mapUri (NULL, LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL }
    };
    LV2_Feature mapFeature = { LV2_URID__map, &map };
    LV2_Feature unmapFeature = { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature = { LV2_OPTIONS__options, options };
    /* Promises that no run call is longer than the maximum block length, which holds because
       runBlock always passes BLOCK. */
    LV2_Feature boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, NULL };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL };
    p.features = features;

    p.numPorts = lilv_plugin_get_num_ports (p.plugin);
    /* Looks up the atom types through the map, once; runBlock copies the result. */
    lv2_atom_forge_init (&p.forge, &map);
    p.patchSet = mapUri (NULL, LV2_PATCH__Set);
    p.patchProperty = mapUri (NULL, LV2_PATCH__property);
    p.patchValue = mapUri (NULL, LV2_PATCH__value);
    p.midiEvent = mapUri (NULL, LV2_MIDI__MidiEvent);
    p.atomChunk = mapUri (NULL, LV2_ATOM__Chunk);
    p.audioClass = lilv_new_uri (p.world, LV2_CORE__AudioPort);
    p.controlClass = lilv_new_uri (p.world, LV2_CORE__ControlPort);
    p.atomClass = lilv_new_uri (p.world, LV2_ATOM__AtomPort);
    p.inputClass = lilv_new_uri (p.world, LV2_CORE__InputPort);
    LilvNode* freeWheeling = lilv_new_uri (p.world, LV2_CORE__freeWheeling);
    const LilvPort* freeWheelingPort = lilv_plugin_get_port_by_designation (p.plugin, p.inputClass, freeWheeling);
    /* numPorts is one past the last port index, so it can stand for "none". */
    p.freeWheelingPort = freeWheelingPort != NULL ? lilv_port_get_index (p.plugin, freeWheelingPort) : p.numPorts;
    findParameters (&p);

    /* The argument count is part of each match. A missing, zero or non-numeric CYCLES therefore
       falls through to the message at the end and exit code 2. */
    if (strcmp (check, "render") == 0 && argc <= 4)
        return checkRender (&p);
    if (strcmp (check, "state") == 0 && argc == 4)
        return checkState (&p);
    if (strcmp (check, "lifecycle") == 0 && argc == 5 && atoi (argv[4]) > 0)
        return checkLifecycle (&p, atoi (argv[4]));
    if (strcmp (check, "idle") == 0 && argc == 5 && atof (argv[4]) > 0.0)
        return measureIdle (&p, atof (argv[4]));
    fprintf (stderr, "unknown check: %s\n", check);
    return 2;
}
