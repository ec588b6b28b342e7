QuillpressBooks={"index":"index.html","pad":0,"ext":".html","notFound":"Not found: ","ordinals":[[],[],[]],"joins":[],"books":[
[1,"genesis_",["Genesis","Gen","Gn"],[2,1]],
[2,"song_of_songs_",["Song of Songs","Song"],[1]],
[3,"exodus_",["Exodus","Exo"],[1]]]};
