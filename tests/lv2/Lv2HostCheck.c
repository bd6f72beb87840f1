/* A minimal LV2 host: loads the built bundle through lilv, instantiates the
   plug-in, runs a few blocks and checks that every output sample is finite.
   Usage: vesk_lv2_host LV2_FOLDER PLUGIN_URI */
#define _DEFAULT_SOURCE
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_URIS 256
#define BLOCK 256
#define ATOM_CAPACITY 65536

static char* uris[MAX_URIS];
static uint32_t numUris = 0;

static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
{
    (void) handle;
    for (uint32_t i = 0; i < numUris; ++i)
        if (strcmp (uris[i], uri) == 0)
            return i + 1;
    if (numUris == MAX_URIS)
        return 0;
    uris[numUris] = strdup (uri);
    return ++numUris;
}

static const char* unmapUri (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    (void) handle;
    return urid >= 1 && urid <= numUris ? uris[urid - 1] : NULL;
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf (stderr, "usage: %s LV2_FOLDER PLUGIN_URI\n", argv[0]);
        return 2;
    }
    char* folder = realpath (argv[1], NULL);
    if (folder == NULL)
    {
        fprintf (stderr, "no such folder: %s\n", argv[1]);
        return 1;
    }
    setenv ("LV2_PATH", folder, 1);
    free (folder);

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    LilvNode* uri = lilv_new_uri (world, argv[2]);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    if (plugin == NULL)
    {
        fprintf (stderr, "plug-in %s not found under %s\n", argv[2], argv[1]);
        return 1;
    }

    LV2_URID_Map map = { NULL, mapUri };
    LV2_URID_Unmap unmap = { NULL, unmapUri };
    int32_t maxBlock = BLOCK;
    LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, mapUri (NULL, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), mapUri (NULL, LV2_ATOM__Int), &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL }
    };
    LV2_Feature mapFeature = { LV2_URID__map, &map };
    LV2_Feature unmapFeature = { LV2_URID__unmap, &unmap };
    LV2_Feature optionsFeature = { LV2_OPTIONS__options, options };
    LV2_Feature boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, NULL };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, 48000.0, features);
    if (instance == NULL)
    {
        fprintf (stderr, "could not instantiate %s\n", argv[2]);
        return 1;
    }

    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    float** audio = calloc (numPorts, sizeof (float*));
    float* controls = calloc (numPorts, sizeof (float));
    void** atoms = calloc (numPorts, sizeof (void*));
    int numAudioOut = 0, numParams = 0;

    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const int isInput = lilv_port_is_a (plugin, port, inputClass);
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            audio[p] = calloc (BLOCK, sizeof (float));
            lilv_instance_connect_port (instance, p, audio[p]);
            numAudioOut += ! isInput;
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            LilvNode* def = NULL;
            lilv_port_get_range (plugin, port, &def, NULL, NULL);
            controls[p] = def != NULL ? lilv_node_as_float (def) : 0.0f;
            lilv_node_free (def);
            lilv_instance_connect_port (instance, p, &controls[p]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            atoms[p] = calloc (1, ATOM_CAPACITY);
            lilv_instance_connect_port (instance, p, atoms[p]);
        }
    }

    /* Count the parameters the host sees (patch:writable properties). */
    LilvNode* writable = lilv_new_uri (world, "http://lv2plug.in/ns/ext/patch#writable");
    LilvNodes* params = lilv_world_find_nodes (world, lilv_plugin_get_uri (plugin), writable, NULL);
    numParams = params != NULL ? (int) lilv_nodes_size (params) : 0;

    lilv_instance_activate (instance);
    long nonFinite = 0;
    for (int block = 0; block < 16; ++block)
    {
        for (uint32_t p = 0; p < numPorts; ++p)
        {
            if (atoms[p] == NULL)
                continue;
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
            LV2_Atom_Sequence* seq = (LV2_Atom_Sequence*) atoms[p];
            if (lilv_port_is_a (plugin, port, inputClass))
            {
                seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
                seq->atom.type = mapUri (NULL, LV2_ATOM__Sequence);
                seq->body.unit = 0;
                seq->body.pad = 0;
            }
            else
            {
                seq->atom.size = ATOM_CAPACITY - sizeof (LV2_Atom);
                seq->atom.type = mapUri (NULL, LV2_ATOM__Chunk);
            }
        }
        lilv_instance_run (instance, BLOCK);
        for (uint32_t p = 0; p < numPorts; ++p)
            if (audio[p] != NULL)
                for (int i = 0; i < BLOCK; ++i)
                    nonFinite += ! isfinite (audio[p][i]);
    }
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);

    printf ("ports %u, audio outputs %d, parameters %d, non-finite samples %ld\n", numPorts, numAudioOut, numParams, nonFinite);
    if (numAudioOut < 2 || nonFinite != 0)
        return 1;

    const char* expected = getenv ("VESK_EXPECT_PARAMS");
    if (expected != NULL && atoi (expected) != numParams)
    {
        fprintf (stderr, "expected %s parameters, the host sees %d\n", expected, numParams);
        return 1;
    }
    return 0;
}
