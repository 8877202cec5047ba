// The SDL platform is written in this folder.
