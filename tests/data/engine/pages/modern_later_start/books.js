QuillpressBooks={"index":"Tiny%20Bible.html","pad":0,"ext":".html","notFound":"Not found: ","ordinals":[[],[],[]],"joins":[],"books":[
[1,"",["Genesis","Gen","Gn"],[]],
[2,"song_of_songs_",["Song of Songs","Song"],[1]],
[3,"",["Exodus","Exo"],[]]]};
