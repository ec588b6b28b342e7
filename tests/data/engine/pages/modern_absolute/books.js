QuillpressBooks={"index":"index.htm","pad":3,"ext":".htm","notFound":"Not found: ","ordinals":[[],[],[]],"joins":[],"books":[
[1,"01_",["Genesis","Gen"],[2,1]],
[2,"02_",["Song of Songs","Song"],[1]],
[3,"03_",["Exodus","Exo"],[1]]]};
